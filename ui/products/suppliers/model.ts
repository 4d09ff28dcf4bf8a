// Supplier screen rules: client-side filtering and the body a save sends.
import type { Supplier, SupplierBody } from '../supplier-requests';

export const SUPPLIER_TYPES = ['manufacturer', 'trader', 'logistics', 'customer', 'dual_purpose'] as const;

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

/** The save body, or null when the short name is missing. Empty optional texts are left out. */
export function supplierBody(form: SupplierForm): SupplierBody | null {
  const shortName = form.shortName.trim();
  if (!shortName) return null;
  const lead = parseInt(form.leadTimeDays, 10);
  const rating = parseFloat(form.rating);
  const body: SupplierBody = {
    shortName,
    isPreferred: form.isPreferred,
    leadTimeDays: Number.isNaN(lead) || lead === 0 ? 30 : lead,
    rating: Number.isFinite(rating) ? rating : 0,
  };
  for (const key of TEXT_KEYS) {
    const value = form[key].trim();
    if (value) body[key] = value;
  }
  return body;
}
