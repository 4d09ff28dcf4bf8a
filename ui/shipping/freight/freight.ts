// First-leg freight records, their labels and the bodies the editors send.
import type { ShipText } from '../common';
import { lineNumber } from '../common';

export interface Container {
  id: string;
  containerNo?: string;
  vesselName?: string;
  voyageNo?: string;
  originPort?: string;
  destinationPort?: string;
  eta?: string;
  remark?: string;
  status?: string;
}

export interface FreightOrder {
  id: string;
  orderNo?: string;
  containerId?: string;
  destination?: string;
  currency?: string;
  remark?: string;
  status?: string;
}

export interface CostLine {
  key?: string;
  costType: string;
  amount: string;
  vendor: string;
  remark: string;
}

export interface GoodsLine {
  key?: string;
  sku: string;
  fnsku: string;
  asin: string;
  quantity: string;
  weightKg: string;
  volumeM3: string;
}

export interface CostSummary {
  grandTotal?: number;
  items?: { costType: string; amount: number }[];
}

export interface OrderDetail {
  order: FreightOrder;
  costItems: Record<string, unknown>[];
  items: Record<string, unknown>[];
  costSummary: CostSummary;
}

export interface Allocation {
  itemId?: string;
  asin?: string;
  sku?: string;
  quantity?: number;
  weightKg?: number;
  volumeM3?: number;
  share?: number;
  allocatedTotal?: number;
  allocatedUnitCost?: number;
}

export interface AllocationResult {
  basis: string;
  totalBasis?: { weight?: number; volume?: number; quantity?: number };
  costSummary?: CostSummary;
  allocations?: Allocation[];
}

export const CONTAINER_STATUSES: readonly (readonly [string, string])[] = [
  ['planning', '规划中'],
  ['in_transit', '运输中'],
  ['arrived', '已到港'],
  ['closed', '已关闭'],
];
export const ORDER_STATUSES: readonly (readonly [string, string])[] = [
  ['draft', '草稿'],
  ['confirmed', '已确认'],
  ['in_transit', '运输中'],
  ['arrived', '已到港'],
  ['closed', '已关闭'],
];
export const COST_TYPES: readonly (readonly [string, string])[] = [
  ['sea_freight', '海运费'],
  ['customs', '关税'],
  ['misc', '杂费'],
  ['inland', '内陆费'],
  ['insurance', '保险'],
];
export const BASES: readonly (readonly [string, string])[] = [
  ['weight', '按重量'],
  ['volume', '按体积'],
  ['quantity', '按数量'],
];

/** The label of a fixed value (`{group}.{value}`), a value outside the list raw. */
export function labelOf(
  text: ShipText,
  group: string,
  list: readonly (readonly [string, string])[],
  value: unknown,
) {
  const raw = value == null ? '' : String(value);
  const known = list.find(([v]) => v === raw);
  return known ? text(`freight.${group}.${raw}`, known[1]) : raw;
}

const str = (v: unknown) => (v == null ? '' : String(v));

export const costLineOf = (r: Record<string, unknown>): CostLine => ({
  costType: str(r.costType) || 'sea_freight',
  amount: str(r.amount),
  vendor: str(r.vendor),
  remark: str(r.remark),
});
export const goodsLineOf = (r: Record<string, unknown>): GoodsLine => ({
  sku: str(r.sku),
  fnsku: str(r.fnsku),
  asin: str(r.asin),
  quantity: str(r.quantity),
  weightKg: str(r.weightKg),
  volumeM3: str(r.volumeM3),
});
export const newCostLine = (): CostLine => ({ costType: 'sea_freight', amount: '', vendor: '', remark: '' });
export const newGoodsLine = (): GoodsLine => ({
  sku: '',
  fnsku: '',
  asin: '',
  quantity: '',
  weightKg: '',
  volumeM3: '',
});

/** The first line (1-based) whose numbers are not numbers ≥ 0, else the body to send. */
export function costItemsBody(
  lines: readonly CostLine[],
): { items: Record<string, unknown>[] } | { badLine: number } {
  const items: Record<string, unknown>[] = [];
  for (const [i, l] of lines.entries()) {
    const amount = lineNumber(l.amount);
    if (amount === null) return { badLine: i + 1 };
    const item: Record<string, unknown> = { costType: l.costType, amount };
    if (l.vendor.trim()) item.vendor = l.vendor.trim();
    if (l.remark.trim()) item.remark = l.remark.trim();
    items.push(item);
  }
  return { items };
}

export function goodsItemsBody(
  lines: readonly GoodsLine[],
): { items: Record<string, unknown>[] } | { badLine: number } {
  const items: Record<string, unknown>[] = [];
  for (const [i, l] of lines.entries()) {
    const quantity = lineNumber(l.quantity);
    const weightKg = lineNumber(l.weightKg);
    const volumeM3 = lineNumber(l.volumeM3);
    if (quantity === null || weightKg === null || volumeM3 === null) return { badLine: i + 1 };
    const item: Record<string, unknown> = { quantity, weightKg, volumeM3 };
    for (const k of ['sku', 'fnsku', 'asin'] as const) if (l[k].trim()) item[k] = l[k].trim();
    items.push(item);
  }
  return { items };
}

/** Sums of the goods lines as last loaded. */
export function goodsTotals(items: readonly Record<string, unknown>[]) {
  const sum = (k: string) => items.reduce((acc, r) => acc + (Number(r[k]) || 0), 0);
  return { quantity: sum('quantity'), weight: sum('weightKg'), volume: sum('volumeM3') };
}
