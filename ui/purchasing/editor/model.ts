// Editor rows, live amounts and what a save sends.
import type { LineUpdate, NewOrder, NewOrderLine } from '../requests';
import type { PurchaseOrder } from '../types';

export interface EditorRow {
  key: string;
  /** Set for rows loaded from an existing order. */
  lineId?: string;
  skuId: string;
  skuLabel: string;
  productCode: string;
  quantity: string;
  unitPrice: string;
  supplierSkuId: string;
  remark: string;
}

export interface EditorHeader {
  supplierId: string;
  poNumber: string;
  currencyCode: string;
  warehouseId: string;
  expectedDeliveryDate: string;
  shippingAddress: string;
  notes: string;
  status: string;
}

let rowSeq = 0;
export const emptyRow = (): EditorRow => ({
  key: `row-${++rowSeq}`,
  skuId: '',
  skuLabel: '',
  productCode: '',
  quantity: '1',
  unitPrice: '0',
  supplierSkuId: '',
  remark: '',
});

export const emptyHeader = (): EditorHeader => ({
  supplierId: '',
  poNumber: '',
  currencyCode: 'CNY',
  warehouseId: '',
  expectedDeliveryDate: '',
  shippingAddress: '',
  notes: '',
  status: 'draft',
});

/** Quantity as typed, read as a base-10 integer; 0 when it does not parse. */
export function rowQty(row: Pick<EditorRow, 'quantity'>): number {
  const n = parseInt(row.quantity, 10);
  return Number.isNaN(n) ? 0 : n;
}

/** Unit price as typed; 0 when it does not parse. */
export function rowPrice(row: Pick<EditorRow, 'unitPrice'>): number {
  const n = parseFloat(row.unitPrice);
  return Number.isFinite(n) ? n : 0;
}

export const rowSubtotal = (row: EditorRow): number => rowQty(row) * rowPrice(row);

export function totals(rows: readonly EditorRow[]): { qty: number; amount: number } {
  return rows.reduce((t, r) => ({ qty: t.qty + rowQty(r), amount: t.amount + rowSubtotal(r) }), {
    qty: 0,
    amount: 0,
  });
}

export const money = (value: number, currency: string): string => `${value.toFixed(2)} ${currency}`;

export const isEditableStatus = (status: string): boolean => status === 'draft' || status === 'pending';

export function headerFromOrder(po: PurchaseOrder): EditorHeader {
  return {
    supplierId: po.supplierId ?? '',
    poNumber: po.poNumber || po.orderNumber || '',
    currencyCode: po.currencyCode || 'CNY',
    warehouseId: po.warehouseId ?? '',
    expectedDeliveryDate: (po.expectedDeliveryDate ?? '').slice(0, 10),
    shippingAddress: po.shippingAddress ?? '',
    notes: po.notes ?? '',
    status: po.poStatus || 'draft',
  };
}

export function rowsFromOrder(po: PurchaseOrder): EditorRow[] {
  const rows = (po.items ?? []).map((line) => ({
    ...emptyRow(),
    lineId: line.id,
    skuId: line.skuId ?? '',
    skuLabel: line.productCode || line.skuId || '',
    productCode: line.productCode ?? '',
    quantity: String(line.quantity ?? 1),
    unitPrice: String(line.unitPrice ?? 0),
    supplierSkuId: line.supplierSkuId ?? '',
    remark: line.remark ?? '',
  }));
  return rows.length > 0 ? rows : [emptyRow()];
}

const optional = (text: string): string | undefined => (text.trim() === '' ? undefined : text.trim());
const isValid = (row: EditorRow) => row.skuId !== '' && rowQty(row) > 0;

export type SaveProblem =
  | { error: 'pickSupplier' }
  | { error: 'pickValidLine' }
  /** Edit mode: an existing line whose quantity can't be saved (0, negative, not a number). */
  | { error: 'lineQty'; sku: string }
  /** Edit mode: a line that the order does not have yet; lines can't be added to an order. */
  | { error: 'newLine'; sku: string };

export type SavePlan =
  SaveProblem | { create: NewOrder } | { updates: { lineId: string; sku: string; body: LineUpdate }[] };

export function planSave(
  mode: 'create' | 'edit',
  header: EditorHeader,
  rows: readonly EditorRow[],
): SavePlan {
  if (!header.supplierId) return { error: 'pickSupplier' };
  if (mode === 'edit') {
    // Every line on screen must be savable: a line left out would silently keep its old values.
    for (const row of rows) {
      if (!row.lineId) {
        if (row.skuId) return { error: 'newLine', sku: row.skuLabel || row.skuId };
        continue;
      }
      if (rowQty(row) <= 0) return { error: 'lineQty', sku: row.skuLabel || row.skuId };
    }
    const updates = rows
      .filter((row) => row.lineId && isValid(row))
      .map((row) => ({
        lineId: row.lineId as string,
        sku: row.skuLabel || row.skuId,
        body: { quantity: rowQty(row), unitPrice: rowPrice(row), remark: optional(row.remark) },
      }));
    if (updates.length === 0) return { error: 'pickValidLine' };
    return { updates };
  }
  const items: NewOrderLine[] = rows.filter(isValid).map((row) => ({
    skuId: row.skuId.trim(),
    supplierSkuId: row.supplierSkuId || undefined,
    productCode: row.productCode || undefined,
    quantity: rowQty(row),
    unitPrice: rowPrice(row),
    currency: header.currencyCode,
    remark: optional(row.remark),
  }));
  if (items.length === 0) return { error: 'pickValidLine' };
  return {
    create: {
      supplierId: header.supplierId,
      poNumber: optional(header.poNumber),
      currencyCode: header.currencyCode,
      warehouseId: header.warehouseId || undefined,
      expectedDeliveryDate: header.expectedDeliveryDate || undefined,
      shippingAddress: optional(header.shippingAddress),
      notes: optional(header.notes),
      items,
    },
  };
}
