// Suppliers as every screen reads them: the record, the save body, a product quote, and the one cache
// key of the supplier list (the supplier screen and the purchasing screens share it).
import { readList } from '../shell/api';
import { defaultBlocksApi, sendRequest } from '../shell/blocks';
import { productRequest } from './requests';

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

/** Every screen that shows suppliers reads them under this one cache key. */
export const SUPPLIER_LIST = 'suppliers';

export const supplierListQuery = () => ({
  queryKey: [SUPPLIER_LIST] as const,
  queryFn: () => sendRequest(defaultBlocksApi, productRequest('supplierList')).then(readList<Supplier>),
});
