// Fixed value lists of the side documents: value, default label and chip tone. Labels come from
// `{prefix}.{value}` of the purchase catalogue; a value outside a list shows raw.
import type { TFunction } from 'i18next';
import type { ChipTone } from '../../shell/blocks';

export type Text = TFunction<'vezade-purchase'>;

export interface ValueList {
  prefix: string;
  values: readonly (readonly [value: string, label: string, tone?: ChipTone])[];
}

export const PREPROCESS_TYPES: ValueList = {
  prefix: 'preprocess.type',
  values: [
    ['qc', 'Quality Check'],
    ['labeling', 'Labeling'],
    ['packaging', 'Packaging'],
    ['rework', 'Rework'],
    ['split', 'Split'],
  ],
};

export const PREPROCESS_STATUSES: ValueList = {
  prefix: 'preprocess.status',
  values: [
    ['pending', 'Pending', 'warning'],
    ['in_progress', 'In Progress', 'primary'],
    ['completed', 'Completed', 'success'],
    ['cancelled', 'Cancelled', 'error'],
  ],
};

export const CHANGE_TYPES: ValueList = {
  prefix: 'change.type',
  values: [
    ['quantity', 'Quantity Change'],
    ['price', 'Price Change'],
    ['delivery', 'Delivery Change'],
    ['cancel_line', 'Cancel Line'],
    ['add_line', 'Add Line'],
    ['other', 'Other'],
  ],
};

export const CHANGE_STATUSES: ValueList = {
  prefix: 'change.status',
  values: [
    ['pending', 'Pending', 'warning'],
    ['approved', 'Approved', 'primary'],
    ['rejected', 'Rejected', 'error'],
    ['applied', 'Applied', 'success'],
  ],
};

export const FINANCE_TYPES: ValueList = {
  prefix: 'finance.formType',
  values: [
    ['invoice', 'Purchase Invoice'],
    ['credit', 'Credit Note'],
    ['debit', 'Debit Note'],
  ],
};

export const PAY_STATUSES: ValueList = {
  prefix: 'finance.payStatus',
  values: [
    ['unpaid', 'Unpaid', 'neutral'],
    ['partial', 'Partial', 'warning'],
    ['paid', 'Paid', 'success'],
  ],
};

export const PAY_METHODS: ValueList = {
  prefix: 'finance.payMethod',
  values: [
    ['bank_transfer', 'Bank Transfer'],
    ['alipay', 'Alipay'],
    ['wechat', 'WeChat'],
    ['cash', 'Cash'],
    ['credit', 'Credit Terms'],
    ['other', 'Other'],
  ],
};

export const CONSUMABLE_STATUSES: ValueList = {
  prefix: 'consumablePurchase.status',
  values: [
    ['draft', 'Draft', 'neutral'],
    ['ordered', 'Ordered', 'primary'],
    ['received', 'Received', 'success'],
    ['cancelled', 'Cancelled', 'error'],
  ],
};

/** The value's label, or the value itself when the list does not know it. */
export function valueLabel(t: Text, list: ValueList, value: unknown): string {
  const raw = value == null ? '' : String(value);
  const known = list.values.find(([v]) => v === raw);
  return known ? t(`${list.prefix}.${known[0]}`, { defaultValue: known[1] }) : raw;
}

/** Select options of a list. */
export function valueOptions(t: Text, list: ValueList, only?: readonly string[]) {
  return list.values
    .filter(([v]) => !only || only.includes(v))
    .map(([value, label]) => ({ value, label: t(`${list.prefix}.${value}`, { defaultValue: label }) }));
}

/** Chip tones of a list (values without one are neutral). */
export function valueTones(list: ValueList): Record<string, ChipTone> {
  return Object.fromEntries(list.values.map(([v, , tone]) => [v, tone ?? 'neutral']));
}

/** The first eight characters of an id, where a document number is missing. */
export const shortId = (id: unknown) => (id == null ? '' : String(id).slice(0, 8));

/** A number typed into a field, or undefined when it is not one. */
export function typedNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  const n = Number(value.trim());
  return Number.isFinite(n) ? n : undefined;
}

/** The fields that are set (blank texts left out, others trimmed). */
export function setFields(body: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(body)) {
    const value = typeof v === 'string' ? v.trim() : v;
    if (value !== '' && value !== undefined && value !== null) out[k] = value;
  }
  return out;
}
