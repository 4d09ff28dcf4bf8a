// Supplier request table: suppliers, their SKU offers with price tiers, and quote look-ups.
import { apiClient, apiRequest, joinPath, readList, withQuery } from '../shell/api';

export interface Supplier {
  id: string;
  shortName?: string;
  /** Older answers name the supplier here. */
  name?: string;
  fullName?: string;
  supplierCode?: string;
  supplierType?: string;
  isPreferred?: boolean;
  contactName?: string;
  contactPhone?: string;
  contactEmail?: string;
  address?: string;
  countryCode?: string;
  shopLink?: string;
  paymentTerms?: string;
  currencyCode?: string;
  leadTimeDays?: number;
  rating?: number;
  remark?: string;
  status?: string;
}

export type SupplierBody = Omit<Supplier, 'id' | 'status' | 'name'> & { shortName: string };

/** One product price for a quantity, as the price look-up answers it. */
export interface ProductQuote {
  unitPrice: number;
  currency?: string;
  tier?: string;
}

const BASE = '/vezade/suppliers';

/** Every screen that shows suppliers reads them under this one cache key. */
export const SUPPLIER_LIST = 'suppliers';

export const supplierRequests = {
  list: () => apiClient.get<unknown>(BASE).then(readList<Supplier>),
  create: (body: SupplierBody) => apiClient.post(BASE, body),
  update: (id: string, body: SupplierBody) => apiClient.patch(joinPath(BASE, id), body),
  remove: (id: string) => apiClient.delete(joinPath(BASE, id)),
  /** Raw request: the screen reports the status itself. */
  realityPrice: (params: { skuId: string; qty: number; supplierId?: string }) =>
    apiRequest(withQuery('/vezade/material/getRealityPrice', params)),
};

export const supplierListQuery = () => ({
  queryKey: [SUPPLIER_LIST] as const,
  queryFn: supplierRequests.list,
});
