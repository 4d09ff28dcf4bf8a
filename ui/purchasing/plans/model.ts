// Purchase plans as the pages hold them, and what creation and allocation send.
import type { ChipTone } from '../../shell/blocks';

export interface PurchasePlan {
  id: string;
  planNo?: string;
  planName?: string;
  status?: string;
  itemCount?: number;
  totalQuantity?: number;
  totalAmount?: number;
  currency?: string;
  expectedDate?: string | null;
}

export interface PlanItem {
  id?: string;
  skuId?: string;
  skuCode?: string;
  skuName?: string;
  totalQty?: number;
  unitPrice?: number | null;
  notes?: string;
}

export interface Allocation {
  id?: string;
  warehouseId?: string;
  warehouseName?: string;
  skuId?: string;
  skuCode?: string;
  qty?: number;
  notes?: string;
}

export interface PlanDetail extends PurchasePlan {
  expectedDeliveryDate?: string | null;
  notes?: string;
  items: PlanItem[];
  warehouseMaterials: Allocation[];
}

export const PLAN_STATUSES = [
  'draft',
  'submitted',
  'approved',
  'sourcing',
  'po_generated',
  'closed',
  'cancelled',
] as const;

export const PLAN_TONES: Record<string, ChipTone> = {
  draft: 'neutral',
  submitted: 'warning',
  approved: 'primary',
  sourcing: 'primary',
  po_generated: 'success',
  closed: 'success',
  cancelled: 'error',
};

/** "The first eight characters of the id" where a number or code is absent. */
export const shortId = (id: unknown) => String(id ?? '').slice(0, 8);

/** The detail answer with its lists made lists. */
export function readDetail(answer: unknown): PlanDetail {
  const plan = (answer ?? {}) as PlanDetail;
  return {
    ...plan,
    items: Array.isArray(plan.items) ? plan.items : [],
    warehouseMaterials: Array.isArray(plan.warehouseMaterials) ? plan.warehouseMaterials : [],
  };
}

/** A typed number above 0 (decimals allowed), else undefined. */
export function positiveNumber(text: unknown): number | undefined {
  const raw = String(text ?? '').trim();
  if (raw === '') return undefined;
  const n = Number(raw);
  return Number.isFinite(n) && n > 0 ? n : undefined;
}

export interface DraftItem {
  key?: string;
  skuId: string;
  quantity: string;
  unitPrice: string;
  warehouseId: string;
}

export const emptyDraftItem = (): DraftItem => ({
  skuId: '',
  quantity: '1',
  unitPrice: '0',
  warehouseId: '',
});

export interface DraftPlan {
  planName: string;
  currency: string;
  expectedDeliveryDate: string;
  notes: string;
}

/** Items with a product and a quantity above 0; the rest are left out. */
export const keptItems = (items: readonly DraftItem[]) =>
  items.filter((i) => i.skuId && positiveNumber(i.quantity) !== undefined);

/** The create call's body; a cleared price is left out, "0" is sent as 0. */
export function createBody(plan: DraftPlan, items: readonly DraftItem[]) {
  const name = plan.planName.trim();
  const notes = plan.notes.trim();
  return {
    ...(name ? { planName: name } : {}),
    currency: plan.currency || 'CNY',
    ...(plan.expectedDeliveryDate ? { expectedDeliveryDate: plan.expectedDeliveryDate } : {}),
    ...(notes ? { notes } : {}),
    items: keptItems(items).map((i) => {
      const price = i.unitPrice.trim() === '' ? undefined : Number(i.unitPrice);
      return {
        skuId: i.skuId,
        totalQty: positiveNumber(i.quantity) as number,
        ...(price !== undefined && Number.isFinite(price) ? { unitPrice: price } : {}),
      };
    }),
  };
}

/** The allocations made with a new plan: kept items that name a warehouse. */
export const initialAllocations = (items: readonly DraftItem[]) =>
  keptItems(items)
    .filter((i) => i.warehouseId)
    .map((i) => ({ warehouseId: i.warehouseId, skuId: i.skuId, qty: positiveNumber(i.quantity) as number }));

/** An allocation as the replace call sends it. */
export function allocationBody(a: Allocation) {
  return {
    warehouseId: a.warehouseId,
    skuId: a.skuId,
    qty: a.qty,
    ...(a.notes !== undefined && a.notes !== null ? { notes: a.notes } : {}),
  };
}

/** Every allocation, then the new one (never merged into an equal one). */
export const withAllocation = (all: readonly Allocation[], added: Allocation) => [
  ...all.map(allocationBody),
  allocationBody(added),
];

/** Every allocation but the one chosen by id. */
export const withoutAllocation = (all: readonly Allocation[], id: string | undefined) =>
  all.filter((a) => a.id !== id).map(allocationBody);

/** The quantity allocated to an item's SKU over all warehouses. */
export const allocatedOf = (item: PlanItem, all: readonly Allocation[]) =>
  all.filter((a) => a.skuId === item.skuId).reduce((sum, a) => sum + (Number(a.qty) || 0), 0);

/** Fully allocated once the allocations reach the planned quantity. */
export const allocationTone = (item: PlanItem, all: readonly Allocation[]): ChipTone =>
  allocatedOf(item, all) >= (Number(item.totalQty) || 0) ? 'success' : 'warning';

/** The rows left after typing: plan number or name contains the text, ignoring case. */
export function matchesSearch(plan: PurchasePlan, search: string): boolean {
  const text = search.trim().toLowerCase();
  if (!text) return true;
  return [plan.planNo, plan.planName].some((v) =>
    String(v ?? '')
      .toLowerCase()
      .includes(text),
  );
}
