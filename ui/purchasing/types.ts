// Purchase order records as the service answers them (fields the pages read).

export interface PurchaseOrderLine {
  id?: string;
  skuId?: string;
  skuCode?: string;
  productCode?: string;
  quantity?: number;
  unitPrice?: number;
  supplierSkuId?: string;
  remark?: string;
  totalin?: number;
  receivedQty?: number;
  paystatus?: number;
  orderprice?: number;
  amount?: number;
  totalpay?: number;
}

export interface PurchaseOrder {
  id: string;
  poNumber?: string;
  orderNumber?: string;
  supplierId?: string;
  /** The supplier's short name, filled in by the service on every answer. */
  supplierName?: string;
  poStatus?: string;
  paymentStatus?: string;
  totalQuantity?: number;
  receivedQuantity?: number;
  totalAmount?: number;
  currencyCode?: string;
  expectedDeliveryDate?: string;
  warehouseId?: string;
  shippingAddress?: string;
  notes?: string;
  logisticsNo?: string;
  trackingNo?: string;
  items?: PurchaseOrderLine[];
}

export const PO_STATUSES = [
  'draft',
  'pending',
  'approved',
  'sent',
  'partial',
  'received',
  'closed',
  'cancelled',
] as const;
export type PoStatus = (typeof PO_STATUSES)[number];

export const PAYMENT_FILTERS = ['', 'unpaid', 'partial', 'paid', 'overpaid'] as const;
export type PaymentFilter = (typeof PAYMENT_FILTERS)[number];

export const SEARCH_DIMENSIONS = ['number', 'sku', 'logistics'] as const;
export type SearchDimension = (typeof SEARCH_DIMENSIONS)[number];

/** Body of a receive or return: only lines with a quantity above 0. */
export interface ReceiveEntry {
  itemId: string;
  receivedQty: number;
  warehouseId?: string;
}

export interface SupplierSkuRelation {
  id: string;
  skuId?: string;
  skuCode?: string;
  unitPrice?: number;
  moq?: number;
  isDefault?: boolean;
}

export interface PriceTier {
  id: string;
  minQty?: number;
  maxQty?: number | null;
  unitPrice?: number;
  currency?: string;
}

export interface RelationQuote {
  unitPrice: number;
  source?: string;
}

export interface PrinterAddress {
  ip?: string;
  paper?: string;
}
