// The editor's save: the product first, then each sub-step in turn; a failing sub-step is recorded
// and the others still run.
import { ApiError } from '../../shell/api';
import type { PathParams } from '../../shell/api';
import type { RecordOperation } from '../record-requests';
import {
  assemblyBody,
  assemblyChanged,
  consumableLines,
  consumablesChanged,
  customsBody,
  dimsBody,
  numberOf,
  offerBody,
  priceLine,
  productBody,
  stockCycleBody,
  tierBodies,
  tiersChanged,
  type EditorForm,
  type StoredRecords,
} from './model';

export type Send = (op: RecordOperation, params?: PathParams, data?: unknown) => Promise<unknown>;

/** What the page knew when it opened the product; null parts failed to load (or a new product). */
export interface Loaded {
  form: EditorForm | null;
  stored: StoredRecords | null;
}

/** The message of a step skipped because what it would overwrite could not be loaded. */
export const NOT_LOADED = 'not loaded';

export type StepKey = 'assembly' | 'consumables' | 'stockCycle' | 'dimensions' | 'customs' | 'purchase';

export interface SaveResult {
  id: string;
  failures: { step: StepKey; message: string }[];
}

/** "HTTP {status}" for a failure status, else the error's own message. */
export function stepMessage(error: unknown): string {
  if (error instanceof ApiError) return `HTTP ${error.status}`;
  return error instanceof Error ? error.message : String(error);
}

const idOf = (answer: unknown): string => {
  const id = (answer as { id?: unknown } | null)?.id;
  return id == null ? '' : String(id);
};

async function savePurchase(send: Send, id: string, form: EditorForm, loaded: EditorForm | null) {
  const kept = new Set(form.purchase.map((l) => l.offerId).filter(Boolean));
  for (const old of loaded?.purchase ?? []) {
    if (old.offerId && !kept.has(old.offerId)) await send('offerDelete', { id: old.offerId });
  }
  for (const line of form.purchase) {
    const before = loaded?.purchase.find((l) => l.offerId && l.offerId === line.offerId);
    let relationId = line.offerId ?? '';
    // An offer belongs to one supplier: another supplier is another offer.
    if (relationId && before && before.supplierId !== line.supplierId) {
      await send('offerDelete', { id: relationId });
      relationId = '';
    }
    if (relationId) {
      await send('offerUpdate', { id: relationId }, offerBody(id, line));
    } else {
      relationId = idOf(await send('offerCreate', undefined, offerBody(id, line)));
    }
    const fresh = !line.offerId || relationId !== line.offerId;
    if (fresh || tiersChanged(line, before)) {
      if (!fresh) {
        for (const tier of before?.tiers ?? []) if (tier.id) await send('tierDelete', { id: tier.id });
      }
      for (const body of tierBodies(relationId, line.tiers)) await send('tierCreate', undefined, body);
    }
  }
  const price = numberOf(priceLine(form.purchase)?.unitPrice ?? '');
  if (price !== undefined && price > 0) await send('priceSave', undefined, [{ skuId: id, unitPrice: price }]);
}

/**
 * Saves the product (raising when that fails: nothing else is sent) and then its sub-steps.
 * `existingId` is the product being edited; without it the product is created.
 */
export async function saveProduct(
  send: Send,
  form: EditorForm,
  loaded: Loaded,
  existingId?: string,
): Promise<SaveResult> {
  const body = productBody(form);
  const id = existingId
    ? (await send('materialUpdate', { id: existingId }, body), existingId)
    : idOf(await send('materialCreate', undefined, body));
  const failures: SaveResult['failures'] = [];
  const step = async (key: StepKey, run: () => Promise<unknown>) => {
    try {
      await run();
    } catch (e) {
      failures.push({ step: key, message: stepMessage(e) });
    }
  };
  const before = existingId ? loaded.form : null;
  const unloaded = () => Promise.reject(new Error(NOT_LOADED));

  if (form.basic.materialKind === 'assembly' && assemblyChanged(form, before)) {
    await step('assembly', async () => {
      // A template is replaced by removing the stored one first.
      if (before && before.assembly.length > 0) await send('assemblyTemplateDelete', { parentSkuId: id });
      const template = assemblyBody(id, form);
      if (template.components.length > 0) await send('assemblyTemplateCreate', undefined, template);
    });
  }
  // Links are rewritten only from a list that was loaded: a failed load must not wipe them.
  if (!existingId || before) {
    if (consumablesChanged(form, before)) {
      const lines = consumableLines(form);
      await step('consumables', () =>
        lines.length > 0
          ? send('consumablesSave', undefined, { skuIds: [id], consumables: lines })
          : send('consumablesClear', undefined, [id]),
      );
    }
  } else {
    failures.push({ step: 'consumables', message: NOT_LOADED });
  }
  const cycle = stockCycleBody(id, form);
  if (cycle) {
    await step('stockCycle', () => {
      if (existingId && !loaded.stored) return unloaded();
      const stored = loaded.stored?.stockCycle;
      return stored?.id
        ? send(
            'stockCycleUpdate',
            { id: String(stored.id) },
            { cycleDays: cycle.cycleDays, alertDays: cycle.alertDays ?? null },
          )
        : send('stockCycleCreate', undefined, cycle);
    });
  }
  const dims = dimsBody(id, form);
  if (dims) await step('dimensions', () => send('dimsSave', undefined, dims));
  const customs = customsBody(form);
  if (customs) {
    await step('customs', () => {
      if (existingId && !loaded.stored) return unloaded();
      const stored = loaded.stored?.customs;
      return stored?.id
        ? send('customsUpdate', { id: String(stored.id) }, customs)
        : send('customsCreate', undefined, { skuId: id, declaredCurrency: 'USD', ...customs });
    });
  }
  if (form.purchase.length > 0 || (before?.purchase.length ?? 0) > 0) {
    await step('purchase', () => savePurchase(send, id, form, before));
  }
  return { id, failures };
}
