// Records of the freight quotation flow and the rules the pages apply to them.
import type { ChipTone, FormValues, LineBase } from '../../shell/blocks';

export interface RfqBox {
  boxNo?: string;
  length?: number;
  width?: number;
  height?: number;
  weight?: number;
  qty?: number;
}

export interface RfqItem {
  sku?: string;
  name?: string;
  quantity?: number;
}

export interface RfqShipment {
  id: string;
  shipmentNo: string;
  name?: string;
  groupName?: string;
  destination?: string;
  country?: string;
  isFar?: boolean;
  weight?: number | null;
  volume?: number | null;
  remark?: string;
  boxNum?: number;
  skuNum?: number;
  status: number;
  boxes?: RfqBox[];
  items?: RfqItem[];
}

export interface RfqQuote {
  id: string;
  supplierId?: string;
  supplierName?: string;
  supplierChannel?: string;
  unitPrice?: number | null;
  totalFee?: number | null;
  confirm?: boolean;
}

export interface RfqBroadcast {
  id: string;
  supplierId: string;
  supplierName?: string;
  status?: number;
}

export interface RfqOrder {
  id: string;
  orderNo: string;
  status: number;
  shipmentCount?: number;
  supplierCount?: number;
  quotationCount?: number;
  weight?: number | null;
  createdAt?: string;
  shipments?: Pick<RfqShipment, 'id' | 'shipmentNo' | 'name' | 'weight' | 'boxNum'>[];
  suppliers?: RfqBroadcast[];
  quotations?: RfqQuote[];
}

export const SHIPMENT_STATUSES = [0, 1, 2] as const;
export const ORDER_STATUSES = [1, 2, 3, 4] as const;
export const PENDING = 0;
export const QUOTED = 2;
export const CONFIRMED = 3;
export const CLOSED = 4;

export const SHIPMENT_TONES: Record<string, ChipTone> = { 0: 'neutral', 1: 'warning', 2: 'success' };
export const ORDER_TONES: Record<string, ChipTone> = {
  1: 'neutral',
  2: 'warning',
  3: 'success',
  4: 'error',
};

/** A batch no longer takes a close once confirmed or closed. */
export const canClose = (order: RfqOrder) => order.status !== CONFIRMED && order.status !== CLOSED;
/** A confirmed batch stays: its accepted quote is what was agreed. */
export const canDeleteOrder = (order: RfqOrder) => order.status !== CONFIRMED;
/** Broadcast, revoke and quote entry stop once the batch is closed. */
export const isOpen = (order: RfqOrder) => order.status !== CLOSED;

/**
 * Only one quote of a batch is ever accepted: once any is, none other is offered (the confirmation
 * says it cannot change, and the service refuses a second).
 */
export function canAccept(order: RfqOrder, quote: RfqQuote): boolean {
  if (!isOpen(order) || quote.confirm) return false;
  return !(order.quotations ?? []).some((q) => q.confirm);
}

export interface BoxLine extends LineBase {
  boxNo: string;
  length: string;
  width: string;
  height: string;
  weight: string;
  qty: string;
}

export interface ItemLine extends LineBase {
  sku: string;
  name: string;
  quantity: string;
}

export const emptyBox = (): BoxLine => ({
  boxNo: '',
  length: '',
  width: '',
  height: '',
  weight: '',
  qty: '1',
});
export const emptyItem = (): ItemLine => ({ sku: '', name: '', quantity: '0' });

const typed = (v: unknown) => (v == null ? '' : String(v).trim());
/** A typed number, or undefined when empty or not a number. */
export function numberOf(v: unknown): number | undefined {
  const text = typed(v);
  if (text === '') return undefined;
  const n = Number(text);
  return Number.isFinite(n) ? n : undefined;
}

const SHIPMENT_TEXTS = ['shipmentNo', 'name', 'groupName', 'destination', 'country', 'remark'] as const;

/** The dialog's values of a stored shipment. */
export function shipmentForm(s: Partial<RfqShipment>): {
  values: FormValues;
  boxes: BoxLine[];
  items: ItemLine[];
} {
  const values: FormValues = { isFar: Boolean(s.isFar), weight: typed(s.weight), volume: typed(s.volume) };
  for (const key of SHIPMENT_TEXTS) values[key] = s[key] ?? '';
  const boxes = (s.boxes ?? []).map((b) => ({
    boxNo: typed(b.boxNo),
    length: typed(b.length),
    width: typed(b.width),
    height: typed(b.height),
    weight: typed(b.weight),
    qty: typed(b.qty ?? 1),
  }));
  const items = (s.items ?? []).map((i) => ({
    sku: typed(i.sku),
    name: typed(i.name),
    quantity: typed(i.quantity ?? 0),
  }));
  return { values, boxes, items };
}

/**
 * The shipment body: trimmed texts (empty ones left out), `isFar` always, typed numbers; the box rows
 * that have a length, a weight or a box number (quantity 1 when empty or 0) and the item rows that
 * have a SKU or a name (quantity 0 when empty).
 */
export function shipmentBody(values: FormValues, boxes: readonly BoxLine[], items: readonly ItemLine[]) {
  const body: Record<string, unknown> = { isFar: values.isFar === true };
  for (const key of SHIPMENT_TEXTS) {
    const text = typed(values[key]);
    if (text) body[key] = text;
  }
  for (const key of ['weight', 'volume']) {
    const n = numberOf(values[key]);
    if (n !== undefined) body[key] = n;
  }
  body.boxes = boxes
    .filter((b) => typed(b.length) || typed(b.weight) || typed(b.boxNo))
    .map((b) => {
      const box: Record<string, unknown> = {};
      const no = typed(b.boxNo);
      if (no) box.boxNo = no;
      for (const key of ['length', 'width', 'height', 'weight'] as const) {
        const n = numberOf(b[key]);
        if (n !== undefined) box[key] = n;
      }
      box.qty = numberOf(b.qty) || 1;
      return box;
    });
  body.items = items
    .filter((i) => typed(i.sku) || typed(i.name))
    .map((i) => ({ sku: typed(i.sku), name: typed(i.name), quantity: numberOf(i.quantity) ?? 0 }));
  return body;
}

/** The quote entered on a supplier's behalf: texts trimmed, numbers when filled, the total as typed. */
export function quoteEntry(values: FormValues) {
  const entry: Record<string, unknown> = {};
  for (const key of ['supplierChannel', 'remark']) {
    const text = typed(values[key]);
    if (text) entry[key] = text;
  }
  for (const key of ['unitPrice', 'weight', 'tax', 'otherFee', 'shipFee', 'totalFee']) {
    const n = numberOf(values[key]);
    if (n !== undefined) entry[key] = n;
  }
  return entry;
}

/** The first `n` characters of an identifier, or "-". */
export const head = (value: unknown, n: number) => (typed(value) ? typed(value).slice(0, n) : '-');
