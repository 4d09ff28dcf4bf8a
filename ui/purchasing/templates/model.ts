// Plan templates as the editor holds them, and what a save sends.
import { typedNumber } from '../documents/kinds';

export interface TemplateSub {
  key?: string;
  sku: string;
  marketplaceId: string;
  needShip: string;
}

export interface TemplateItem {
  key?: string;
  materialId: string;
  planAmount: string;
  itemPrice: string;
  /** Carried unchanged: the editor has no field for them. */
  invAmount?: unknown;
  orderPrice?: unknown;
  subs: TemplateSub[];
}

export interface PlanTemplate {
  id: string;
  name?: string;
  remark?: string;
  isRun?: boolean;
  refreshTime?: string | null;
}

export interface TemplateDetail {
  model?: PlanTemplate;
  items?: Record<string, unknown>[];
}

let seq = 0;
const key = () => `tpl-${++seq}`;
const text = (v: unknown) => (v === undefined || v === null ? '' : String(v));

export const emptySub = (): TemplateSub => ({ key: key(), sku: '', marketplaceId: '', needShip: '' });
export const emptyItem = (): TemplateItem => ({
  key: key(),
  materialId: '',
  planAmount: '',
  itemPrice: '',
  subs: [],
});

/** The editor's items of a stored template (prices as numbers, the rest as typed texts). */
export function itemsOf(detail: TemplateDetail | null | undefined): TemplateItem[] {
  return (detail?.items ?? []).map((raw) => {
    const item: TemplateItem = {
      key: key(),
      materialId: text(raw.materialId),
      planAmount: text(raw.planAmount),
      itemPrice: raw.itemPrice == null || raw.itemPrice === '' ? '' : String(Number(raw.itemPrice)),
      subs: (Array.isArray(raw.subs) ? (raw.subs as Record<string, unknown>[]) : []).map((s) => ({
        key: key(),
        sku: text(s.sku),
        marketplaceId: text(s.marketplaceId),
        needShip: text(s.needShip),
      })),
    };
    if ('invAmount' in raw) item.invAmount = raw.invAmount;
    if ('orderPrice' in raw)
      item.orderPrice = raw.orderPrice == null ? raw.orderPrice : Number(raw.orderPrice);
    return item;
  });
}

/** An item is kept when it names a product, a quantity or at least one sub-entry. */
export const keptItem = (item: TemplateItem) =>
  item.materialId.trim() !== '' || item.planAmount.trim() !== '' || item.subs.length > 0;

/** The save's body; an edit sends a cleared remark as null so that it is cleared. */
export function templateBody(name: string, remark: string, items: readonly TemplateItem[], editing = false) {
  return {
    name,
    ...(remark.trim() ? { remark } : editing ? { remark: null } : {}),
    items: items.filter(keptItem).map((item) => {
      const out: Record<string, unknown> = {};
      if (item.materialId.trim()) out.materialId = item.materialId.trim();
      const plan = typedNumber(item.planAmount);
      if (plan !== undefined) out.planAmount = plan;
      const price = typedNumber(item.itemPrice);
      if (price !== undefined) out.itemPrice = price;
      if ('invAmount' in item) out.invAmount = item.invAmount;
      if ('orderPrice' in item) out.orderPrice = item.orderPrice;
      out.subs = item.subs.map((s) => ({
        sku: s.sku,
        marketplaceId: s.marketplaceId,
        needShip: typedNumber(s.needShip) ?? 0,
      }));
      return out;
    }),
  };
}

/** Puts the text on the system clipboard; answers whether it got there. */
export async function copyText(text: string): Promise<boolean> {
  try {
    if (!navigator.clipboard) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
