// Supplier screen rules: client-side filtering and the body a save sends.
import type { ChipTone } from '../../shell/blocks';
import type { Supplier, SupplierBody } from '../supplier-requests';

export const SUPPLIER_TYPES = ['manufacturer', 'trader', 'logistics', 'customer', 'dual_purpose'] as const;

export const SUPPLIER_TONES: Record<(typeof SUPPLIER_TYPES)[number], ChipTone> = {
  manufacturer: 'primary',
  trader: 'secondary',
  logistics: 'warning',
  customer: 'success',
  dual_purpose: 'neutral',
};

export function filterSuppliers(rows: readonly Supplier[], type: string, search: string): Supplier[] {
  const needle = search.trim().toLowerCase();
  return rows.filter(
    (s) =>
      (type === '' || s.supplierType === type) &&
      (needle === '' ||
        [s.shortName, s.supplierCode, s.contactName, s.fullName].some((v) =>
          (v ?? '').toLowerCase().includes(needle),
        )),
  );
}

export interface SupplierForm {
  shortName: string;
  fullName: string;
  supplierCode: string;
  supplierType: string;
  isPreferred: boolean;
  contactName: string;
  contactPhone: string;
  contactEmail: string;
  address: string;
  countryCode: string;
  shopLink: string;
  paymentTerms: string;
  currencyCode: string;
  leadTimeDays: string;
  rating: string;
  remark: string;
}

export function formFromSupplier(s?: Supplier): SupplierForm {
  return {
    shortName: s?.shortName ?? '',
    fullName: s?.fullName ?? '',
    supplierCode: s?.supplierCode ?? '',
    supplierType: s?.supplierType || 'manufacturer',
    isPreferred: Boolean(s?.isPreferred),
    contactName: s?.contactName ?? '',
    contactPhone: s?.contactPhone ?? '',
    contactEmail: s?.contactEmail ?? '',
    address: s?.address ?? '',
    countryCode: s?.countryCode || 'CN',
    shopLink: s?.shopLink ?? '',
    paymentTerms: s?.paymentTerms ?? '',
    currencyCode: s?.currencyCode || 'CNY',
    leadTimeDays: String(s?.leadTimeDays ?? 30),
    rating: String(s?.rating ?? 0),
    remark: s?.remark ?? '',
  };
}

const TEXT_KEYS = [
  'fullName',
  'supplierCode',
  'supplierType',
  'contactName',
  'contactEmail',
  'contactPhone',
  'address',
  'countryCode',
  'shopLink',
  'paymentTerms',
  'currencyCode',
  'remark',
] as const;

/** What stops a save before any request: a missing short name, a rating outside 0–5, a negative lead time. */
export type SupplierProblem = 'shortName' | 'rating' | 'leadTime';

export function supplierProblem(form: SupplierForm): SupplierProblem | null {
  if (!form.shortName.trim()) return 'shortName';
  const rating = form.rating.trim() === '' ? 0 : Number(form.rating);
  if (!Number.isFinite(rating) || rating < 0 || rating > 5) return 'rating';
  const lead = form.leadTimeDays.trim() === '' ? 0 : Number(form.leadTimeDays);
  if (!Number.isFinite(lead) || lead < 0) return 'leadTime';
  return null;
}

/**
 * The save body, or null when the form has a problem. Empty optional texts are left out of a new
 * supplier and sent as null on an edit, so clearing a field clears it.
 */
export function supplierBody(form: SupplierForm, editing = false): SupplierBody | null {
  if (supplierProblem(form)) return null;
  const lead = parseInt(form.leadTimeDays, 10);
  const rating = parseFloat(form.rating);
  const body: SupplierBody = {
    shortName: form.shortName.trim(),
    isPreferred: form.isPreferred,
    leadTimeDays: Number.isNaN(lead) || lead === 0 ? 30 : lead,
    rating: Number.isFinite(rating) ? rating : 0,
  };
  const cleared = body as Record<string, unknown>;
  for (const key of TEXT_KEYS) {
    const value = form[key].trim();
    if (value) body[key] = value;
    else if (editing) cleared[key] = null;
  }
  return body;
}
