// Stocking plans as the pages hold them, and what their writes send.
import type { ChipTone } from '../../shell/blocks';
import { positiveNumber } from '../plans/model';

export interface PlanItemRow {
  id: string;
  sku?: string;
  warehouseId?: string;
  quantity?: number;
  optTime?: string;
  ftype?: number;
}

export interface SummaryRow {
  ftype?: number;
  count?: number;
  total?: number;
}

export interface ShipPlanForm {
  id: string;
  number?: string;
  warehouseId?: string;
  auditStatus?: number;
  isOut?: boolean;
  createTime?: string;
  remark?: string;
}

export interface FormEntry {
  id?: string;
  sku?: string;
  materialId?: string;
  quantity?: number;
}

export interface ShipCycle {
  id: string;
  sku?: string;
  warehouseId?: string;
  transType?: string;
  minCycle?: number;
  firstLegCharges?: number;
  optTime?: string;
}

export interface TransitRecord {
  id: string;
  shipFormId?: string;
  country?: string;
  transType?: string;
  warehouseId?: string;
  startTime?: string;
  endTime?: string;
  durationDays?: number;
  remark?: string;
}

/** Approval statuses by their raw words; an absent status counts as draft. */
export const AUDIT_WORDS: Record<string, string> = {
  '0': 'draft',
  '1': 'submitted',
  '2': 'approved',
  '9': 'rejected',
};
export const AUDIT_TONES: Record<string, ChipTone> = {
  '0': 'neutral',
  '1': 'warning',
  '2': 'success',
  '9': 'error',
};
export const auditOf = (form: ShipPlanForm) => String(form.auditStatus ?? 0);

export const short = (id: unknown, n = 8) => (id ? String(id).slice(0, n) : '-');

/** A plan item as the add call sends it; undefined when the quantity is not a number above 0. */
export function itemBody(values: Record<string, unknown>, ftype: 0 | 1) {
  const quantity = positiveNumber(values.quantity);
  if (quantity === undefined) return undefined;
  return {
    sku: String(values.sku ?? '').trim(),
    warehouseId: String(values.warehouseId ?? ''),
    quantity,
    ftype,
  };
}

export interface EntryLine {
  key?: string;
  sku: string;
  quantity: string;
}

export const emptyEntry = (): EntryLine => ({ sku: '', quantity: '' });

/** Lines with a SKU and a quantity above 0, as the create call sends them. */
export const keptEntries = (lines: readonly EntryLine[]) =>
  lines
    .map((l) => ({ sku: l.sku.trim(), quantity: positiveNumber(l.quantity) }))
    .filter((l): l is { sku: string; quantity: number } => l.sku !== '' && l.quantity !== undefined);

/** The non-empty texts and the numbers of a form, the rest left out. */
export function givenFields(values: Record<string, unknown>, numbers: readonly string[] = []) {
  const out: Record<string, unknown> = {};
  for (const [key, raw] of Object.entries(values)) {
    const text = typeof raw === 'string' ? raw.trim() : raw;
    if (text === '' || text === undefined || text === null) continue;
    if (numbers.includes(key)) {
      const n = Number(text);
      if (Number.isFinite(n)) out[key] = n;
    } else out[key] = text;
  }
  return out;
}
