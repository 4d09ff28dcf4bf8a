// Warehouse orders (stock movements): kinds, statuses and the rules of the create form's lines. Pure,
// so the screen and the tests share them.
import type { ChipTone, StatusChipProps } from '../../shell/blocks';
import type { WarehouseText } from '../common';

export type OrderKind = 'in' | 'out' | 'transfer' | 'dispatch' | 'exchange';
export type OrderStatus = 'draft' | 'pending' | 'approved' | 'completed' | 'cancelled';

export interface WarehouseOrder {
  id: string;
  orderNo?: string;
  kind?: string;
  warehouseId?: string;
  warehouseName?: string;
  targetWarehouseId?: string;
  targetWarehouseName?: string;
  totalQuantity?: number;
  status?: string;
  effectiveAt?: string;
  createdAt?: string;
  remark?: string;
}

export interface KindInfo {
  kind: OrderKind;
  route: string;
  /** Default title (`orderKind.{kind}`). */
  title: string;
  /** A second warehouse: list column, detail row, create and import pickers, availability per line. */
  transfer: boolean;
  /** Pending orders are reviewed (examine) instead of approved by transition. */
  reviewed: boolean;
}

export const ORDER_KINDS: Record<OrderKind, KindInfo> = {
  in: { kind: 'in', route: '/warehouse/inbound', title: 'Inbound Order', transfer: false, reviewed: false },
  out: {
    kind: 'out',
    route: '/warehouse/outbound',
    title: 'Outbound Order',
    transfer: false,
    reviewed: false,
  },
  transfer: {
    kind: 'transfer',
    route: '/warehouse/transfer',
    title: 'Transfer Order',
    transfer: true,
    reviewed: false,
  },
  dispatch: {
    kind: 'dispatch',
    route: '/warehouse/dispatch',
    title: 'Dispatch Order',
    transfer: false,
    reviewed: true,
  },
  exchange: {
    kind: 'exchange',
    route: '/warehouse/exchange',
    title: 'Exchange Order',
    transfer: false,
    reviewed: false,
  },
};

/** The kind a route serves (inbound for anything unknown). */
export function kindOfRoute(pathname: string): OrderKind {
  const hit = Object.values(ORDER_KINDS).find(
    (k) => pathname === k.route || pathname.startsWith(`${k.route}/`),
  );
  return hit?.kind ?? 'in';
}

/** Status value, default label and chip tone. */
export const ORDER_STATUSES: readonly (readonly [OrderStatus, string, ChipTone])[] = [
  ['draft', 'Draft', 'neutral'],
  ['pending', 'Pending', 'warning'],
  ['approved', 'Approved', 'processing'],
  ['completed', 'Completed', 'success'],
  ['cancelled', 'Cancelled', 'error'],
];

/** The chip of each known status, labelled from the catalogue. */
export function orderStatusChip(text: WarehouseText): Pick<StatusChipProps, 'tones' | 'label'> {
  const defaults = Object.fromEntries(ORDER_STATUSES.map(([value, label]) => [value, label]));
  return {
    tones: Object.fromEntries(ORDER_STATUSES.map(([value, , tone]) => [value, tone])),
    label: (status) => text(`order.status.${status}`, defaults[status]),
  };
}

/** Orders a batch cancel still touches: neither completed nor cancelled. */
export function cancellable(order: WarehouseOrder): boolean {
  return order.status !== 'completed' && order.status !== 'cancelled';
}

/** A line of the create form (texts as typed). */
export interface FormLine {
  key?: string;
  skuId: string;
  shelfId: string;
  quantity: string;
  unitCost: string;
  remark: string;
  /** Transfers only: available stock of the source warehouse; undefined shows "-". */
  availableStock?: number;
}

export const emptyLine = (): FormLine => ({ skuId: '', shelfId: '', quantity: '', unitCost: '', remark: '' });

/** A text as a number; blank or not a number gives NaN. */
function numberOf(text: string): number {
  return text.trim() === '' ? NaN : Number(text.trim());
}

/** The footer total: every line's quantity as a number (anything else counts 0), dropped lines too. */
export function totalQuantity(lines: readonly FormLine[]): number {
  return lines.reduce((sum, l) => {
    const n = numberOf(l.quantity);
    return sum + (Number.isFinite(n) ? n : 0);
  }, 0);
}

export interface OrderItem {
  skuId: string;
  shelfId?: string;
  quantity: number;
  unitCost?: number;
  notes?: string;
}

/** Lines with a SKU and a quantity above 0 become items; the others are dropped. */
export function validItems(lines: readonly FormLine[]): OrderItem[] {
  const items: OrderItem[] = [];
  for (const l of lines) {
    const quantity = numberOf(l.quantity);
    if (!l.skuId || !(quantity > 0)) continue;
    const item: OrderItem = { skuId: l.skuId, quantity };
    if (l.shelfId) item.shelfId = l.shelfId;
    const cost = numberOf(l.unitCost);
    if (Number.isFinite(cost)) item.unitCost = cost;
    if (l.remark.trim()) item.notes = l.remark.trim();
    items.push(item);
  }
  return items;
}

/** Stock by SKU → what the warehouse can give: quantity minus reserved; no entry gives 0. */
export function availableIn(answer: unknown, warehouseId: string): number {
  const rows = (answer as { byWarehouse?: unknown } | null)?.byWarehouse;
  if (!Array.isArray(rows)) return 0;
  const row = rows.find((r: { warehouseId?: unknown }) => String(r?.warehouseId ?? '') === warehouseId) as
    { quantity?: unknown; reservedQuantity?: unknown } | undefined;
  if (!row) return 0;
  const quantity = Number(row.quantity ?? 0);
  const reserved = Number(row.reservedQuantity ?? 0);
  return (Number.isFinite(quantity) ? quantity : 0) - (Number.isFinite(reserved) ? reserved : 0);
}

/** A local date-time value of the form as ISO-8601 (UTC), or undefined when empty or unreadable. */
export function effectiveAtOf(value: unknown): string | undefined {
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  const when = new Date(value);
  return Number.isNaN(when.getTime()) ? undefined : when.toISOString();
}
