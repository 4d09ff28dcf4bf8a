// The list page's rules: which row actions a status offers, the client-side filters, and the
// quick-create body.
import type { NewOrder } from '../requests';
import type { PaymentFilter, PurchaseOrder, SearchDimension } from '../types';

export const paymentOf = (po: PurchaseOrder): string => po.paymentStatus || 'unpaid';

export const orderNumberOf = (po: PurchaseOrder): string => po.poNumber || po.orderNumber || '';

/** Dates show as sent: the first ten characters, with no time-zone conversion. */
export const etaText = (po: PurchaseOrder): string =>
  po.expectedDeliveryDate ? po.expectedDeliveryDate.slice(0, 10) : '-';

/** A line matches by what users type: its SKU code as well as its internal id. */
const lineSkus = (line: {
  skuId?: string;
  skuCode?: string;
  productCode?: string;
}): (string | undefined)[] => [line.skuId, line.skuCode, line.productCode];

function matchesSearch(po: PurchaseOrder, dim: SearchDimension, needle: string): boolean {
  const has = (value: string | undefined) => (value ?? '').toLowerCase().includes(needle);
  switch (dim) {
    case 'number':
      return has(po.poNumber) || has(po.orderNumber);
    case 'sku':
      return (po.items ?? []).some((line) => lineSkus(line).some(has));
    case 'logistics':
      return has(po.logisticsNo || po.trackingNo);
  }
}

/** Payment filter, then search; rows keep the service's order. */
export function filterOrders(
  rows: readonly PurchaseOrder[],
  pay: PaymentFilter,
  dim: SearchDimension,
  search: string,
): PurchaseOrder[] {
  const needle = search.trim().toLowerCase();
  return rows.filter(
    (po) => (pay === '' || paymentOf(po) === pay) && (needle === '' || matchesSearch(po, dim, needle)),
  );
}

export interface QuickLine {
  /** Row identity while lines come and go. */
  key?: string;
  skuId: string;
  quantity: string;
  unitPrice: string;
  remark: string;
}

export interface QuickForm {
  supplierId: string;
  poNumber: string;
  currencyCode: string;
  expectedDeliveryDate: string;
  notes: string;
  items: QuickLine[];
}

let lineSeq = 0;
export const emptyQuickLine = (): QuickLine => ({
  key: `quick-${++lineSeq}`,
  skuId: '',
  quantity: '1',
  unitPrice: '0',
  remark: '',
});

export const emptyQuickForm = (): QuickForm => ({
  supplierId: '',
  poNumber: '',
  currencyCode: 'CNY',
  expectedDeliveryDate: '',
  notes: '',
  items: [emptyQuickLine()],
});

/** A quantity as typed, read as a base-10 integer ("2.7" → 2); NaN when it does not start with digits. */
export const integerOf = (text: string): number => parseInt(text, 10);

/** A price as typed; 0 when it does not parse. */
export const priceOf = (text: string): number => {
  const n = parseFloat(text);
  return Number.isFinite(n) ? n : 0;
};

const optional = (text: string): string | undefined => (text.trim() === '' ? undefined : text.trim());

export type QuickCreateResult = { error: 'pickSupplier' | 'pickSku' } | { body: NewOrder };

export function quickCreateBody(form: QuickForm): QuickCreateResult {
  if (!form.supplierId) return { error: 'pickSupplier' };
  const items = form.items
    .filter((line) => line.skuId.trim() !== '' && integerOf(line.quantity) > 0)
    .map((line) => ({
      skuId: line.skuId.trim(),
      quantity: integerOf(line.quantity),
      unitPrice: priceOf(line.unitPrice),
      remark: optional(line.remark),
    }));
  if (items.length === 0) return { error: 'pickSku' };
  return {
    body: {
      supplierId: form.supplierId,
      poNumber: optional(form.poNumber),
      currencyCode: form.currencyCode,
      expectedDeliveryDate: form.expectedDeliveryDate || undefined,
      notes: optional(form.notes),
      items,
    },
  };
}

/** Lines of a receive or return: quantities above 0, with the chosen warehouse when there is one. */
export function receiveEntries(
  lines: readonly { id?: string }[],
  inputs: Record<string, { qty: string; warehouseId: string }>,
): { itemId: string; receivedQty: number; warehouseId?: string }[] {
  const out: { itemId: string; receivedQty: number; warehouseId?: string }[] = [];
  for (const line of lines) {
    const id = line.id ?? '';
    const input = inputs[id];
    const qty = input ? Number(input.qty) : 0;
    if (!(qty > 0)) continue;
    out.push({ itemId: id, receivedQty: qty, warehouseId: input.warehouseId || undefined });
  }
  return out;
}
