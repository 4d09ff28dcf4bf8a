// Shipment plans and forms: records, states and the page-free rules (progress, box analysis,
// export rows, which line edits to send).
import type { ChipTone, CsvValue } from '../../shell/blocks';

export interface ShipPlan {
  id: string;
  planNo?: string;
  skuId?: string;
  skuCode?: string;
  skuName?: string;
  plannedQty?: number;
  shippedQty?: number;
  destinationWarehouseId?: string;
  destinationWarehouseName?: string;
  expectedDate?: string;
  status?: string;
  remark?: string;
}

export interface ShipEntry {
  id: string;
  skuId?: string;
  skuCode?: string;
  fnsku?: string;
  asin?: string;
  quantity?: number;
  plannedQty?: number;
  shippedQty?: number;
  boxCount?: number;
  qtyPerBox?: number;
  weightKg?: number;
  notes?: string;
  remark?: string;
}

export interface ShipForm {
  id: string;
  formNo?: string;
  shipNo?: string;
  kind?: string;
  state?: string;
  warehouseId?: string;
  warehouseName?: string;
  carrierId?: string;
  carrierName?: string;
  expectedShipDate?: string;
  remark?: string;
  totalQty?: number;
  totalBoxes?: number;
  entries?: ShipEntry[];
}

export const FORM_KINDS = ['fba', 'fbm', 'overseas_warehouse', 'returnable'] as const;
export const KIND_DEFAULTS: Record<string, string> = {
  fba: 'FBA Shipment',
  fbm: 'FBM Self-fulfilled',
  overseas_warehouse: 'Overseas Warehouse',
  returnable: 'Returnable Shipment',
};
export const FORM_STATE_TONES: Record<string, ChipTone> = {
  draft: 'neutral',
  submitted: 'warning',
  approved: 'secondary',
  shipped: 'primary',
  received: 'success',
  closed: 'success',
};
export const STATE_DEFAULTS: Record<string, string> = {
  draft: 'Draft',
  submitted: 'Submitted',
  approved: 'Approved',
  shipped: 'Shipped',
  received: 'Received',
  closed: 'Closed',
};
export const PLAN_TONES: Record<string, ChipTone> = {
  open: 'primary',
  partial: 'warning',
  fulfilled: 'success',
  cancelled: 'error',
};
export const PLAN_DEFAULTS: Record<string, string> = {
  open: 'In Progress',
  partial: 'Partial',
  fulfilled: 'Fulfilled',
  cancelled: 'Cancelled',
};

/** Percent done, 0 without a positive target, never above 100. */
export function progressPercent(done: unknown, target: unknown): number {
  const goal = Number(target);
  if (!Number.isFinite(goal) || goal <= 0) return 0;
  const n = Number(done);
  return Math.min(100, Math.round(((Number.isFinite(n) ? n : 0) / goal) * 100));
}

const num = (v: unknown) => {
  const n = Number(v);
  return Number.isFinite(n) ? n : 0;
};

export function boxAnalysis(lines: readonly ShipEntry[]) {
  const boxes = lines.reduce((s, l) => s + num(l.boxCount), 0);
  const weight = Math.round(lines.reduce((s, l) => s + num(l.weightKg), 0) * 1000) / 1000;
  const units = lines.reduce((s, l) => s + num(l.quantity), 0);
  const perBox = boxes > 0 ? Math.round((units / boxes) * 10) / 10 : 0;
  return { boxes, weight, perBox };
}

export const EXPORT_HEADER = ['SKU', 'FNSKU', 'ASIN', '数量', '箱数', '重量', '备注'];

/** One row per line; the CSV writer quotes every cell, so commas stay as typed. */
export function exportRows(lines: readonly ShipEntry[]): CsvValue[][] {
  return lines.map((l) => [l.skuId, l.fnsku, l.asin, l.quantity, l.boxCount, l.weightKg, l.notes]);
}

/** A line of the detail editor, its figures as typed. */
export interface EditLine {
  key?: string;
  id?: string;
  skuId: string;
  skuCode: string;
  plannedQty: string;
  shippedQty: string;
  boxCount: string;
  qtyPerBox: string;
  remark: string;
}

const asText = (v: unknown) => (v === undefined || v === null ? '' : String(v));

export function toEditLine(entry: ShipEntry): EditLine {
  return {
    id: entry.id,
    skuId: asText(entry.skuId),
    skuCode: asText(entry.skuCode),
    plannedQty: asText(entry.plannedQty ?? entry.quantity),
    shippedQty: asText(entry.shippedQty),
    boxCount: asText(entry.boxCount),
    qtyPerBox: asText(entry.qtyPerBox),
    remark: asText(entry.remark ?? entry.notes),
  };
}

export type LineWrite =
  | { kind: 'create'; body: { skuId: string; quantity: number; boxCount: number; notes?: string } }
  | { kind: 'update'; entryId: string; body: { quantity: number; boxCount: number; notes: string | null } }
  | { kind: 'delete'; entryId: string };

export type SaveProblem =
  { problem: 'noLines' } | { problem: 'quantity'; sku: string } | { problem: 'boxes'; sku: string };

const wholeAtLeast = (text: string, min: number): number | null => {
  const t = text.trim();
  if (t === '' && min === 0) return 0;
  const n = Number(t);
  return t !== '' && Number.isInteger(n) && n >= min ? n : null;
};

/**
 * The writes that bring the stored lines to what the editor shows: new lines created, changed ones
 * updated with the quantity and boxes as typed and the remark, removed ones deleted. A quantity that
 * is not a whole number above 0 (or boxes below 0) refuses the save before anything is sent.
 */
export function planLineWrites(
  stored: readonly ShipEntry[],
  lines: readonly EditLine[],
): LineWrite[] | SaveProblem {
  const taken = lines.filter((l) => l.skuId.trim() !== '');
  if (taken.length === 0) return { problem: 'noLines' };
  const writes: LineWrite[] = [];
  const before = new Map(stored.map((e) => [e.id, toEditLine(e)]));
  for (const line of taken) {
    const quantity = wholeAtLeast(line.plannedQty, 1);
    if (quantity === null) return { problem: 'quantity', sku: line.skuCode || line.skuId };
    const boxCount = wholeAtLeast(line.boxCount, 0);
    if (boxCount === null) return { problem: 'boxes', sku: line.skuCode || line.skuId };
    const remark = line.remark.trim();
    const old = line.id ? before.get(line.id) : undefined;
    if (!line.id || !old) {
      writes.push({
        kind: 'create',
        body: { skuId: line.skuId, quantity, boxCount, ...(remark ? { notes: remark } : {}) },
      });
      continue;
    }
    const changed =
      Number(old.plannedQty) !== quantity || num(old.boxCount) !== boxCount || old.remark.trim() !== remark;
    if (changed)
      writes.push({ kind: 'update', entryId: line.id, body: { quantity, boxCount, notes: remark || null } });
  }
  const kept = new Set(taken.map((l) => l.id).filter(Boolean));
  for (const entry of stored) if (!kept.has(entry.id)) writes.push({ kind: 'delete', entryId: entry.id });
  return writes;
}

/** Scan-to-ship takes only this form's own number (what its QR code carries). */
export function scanMatchesForm(scanned: string, form: Pick<ShipForm, 'formNo' | 'id'> | null): boolean {
  const code = scanned.trim();
  return !!form && code !== '' && (code === form.formNo || code === form.id);
}
