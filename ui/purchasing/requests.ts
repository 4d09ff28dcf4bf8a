// Purchasing request table: every purchase-order call of the client, by operation name.
import { apiClient, joinPath, readList, withQuery } from '../shell/api';
import type {
  PriceTier,
  PrinterAddress,
  PurchaseOrder,
  ReceiveEntry,
  RelationQuote,
  SupplierSkuRelation,
} from './types';

const BASE = '/vezade/purchase-orders';

/** Workflow actions posted as `{collection}/{id}/{action}`. */
export type WorkflowAction = 'submit' | 'approve' | 'reject' | 'send' | 'close' | 'cancel';

export interface NewOrderLine {
  skuId: string;
  quantity: number;
  unitPrice: number;
  remark?: string;
  supplierSkuId?: string;
  productCode?: string;
  currency?: string;
}

export interface NewOrder {
  supplierId: string;
  poNumber?: string;
  currencyCode: string;
  expectedDeliveryDate?: string;
  warehouseId?: string;
  shippingAddress?: string;
  notes?: string;
  items: NewOrderLine[];
}

export interface LineUpdate {
  quantity: number;
  unitPrice: number;
  remark?: string;
}

export const purchaseRequests = {
  list: (filter: { status?: string; supplierId?: string }) =>
    apiClient.get<unknown>(withQuery(BASE, filter)).then(readList<PurchaseOrder>),
  get: (id: string) => apiClient.get<PurchaseOrder>(joinPath(BASE, id)),
  create: (body: NewOrder) => apiClient.post<{ id?: string; poNumber?: string }>(BASE, body),
  action: (id: string, action: WorkflowAction, body?: Record<string, unknown>) =>
    apiClient.post(joinPath(BASE, id, action), body),
  receive: (id: string, items: ReceiveEntry[], ftype: 'in' | 'return') =>
    apiClient.post(joinPath(BASE, id, 'receive'), { items, ftype }),
  batchApprove: (ids: string[]) => apiClient.post(`${BASE}/entries/approval`, { ids: ids.join(',') }),
  batchReturn: (ids: string[], remark: string) =>
    apiClient.post(`${BASE}/entries/purchase-return`, { ids: ids.join(','), remark }),
  batchPay: (ids: string[]) => apiClient.post(`${BASE}/payments/autopay`, { poItemIds: ids }),
  updateLine: (id: string, lineId: string, body: LineUpdate) =>
    apiClient.patch(joinPath(BASE, id, 'items', lineId), body),
  // Offered by the module for other screens; none of the list or editor screens calls these.
  setWarehouse: (id: string, warehouseId: string) =>
    apiClient.patch(joinPath(BASE, id, 'warehouse'), { warehouseId }),
  setDeliveryDate: (id: string, deliveryDate: string) =>
    apiClient.patch(joinPath(BASE, id, 'delivery-date'), { deliveryDate }),
  setLineCycle: (itemId: string, cycleDays: number) =>
    apiClient.patch(joinPath(`${BASE}/items`, itemId, 'cycle'), { cycleDays }),
  setLineNotice: (itemId: string, notice: string) =>
    apiClient.patch(joinPath(`${BASE}/items`, itemId, 'notice'), { notice }),
  setNotice: (id: string, notice: string, itemIds: string[]) =>
    apiClient.patch(joinPath(BASE, id, 'notice'), { notice, itemIds }),
  addPayment: (id: string, payment: Record<string, unknown>) =>
    apiClient.post(joinPath(BASE, id, 'payments'), payment),
  paymentApplications: () => apiClient.get<unknown>(`${BASE}/payments/applications`),
  deleteEntry: (entryId: string) => apiClient.post(joinPath(`${BASE}/entries`, entryId, 'delete')),
  resubmitEntry: (entryId: string) => apiClient.post(joinPath(`${BASE}/entries`, entryId, 'resubmit')),
  recallEntry: (entryId: string) => apiClient.post(joinPath(`${BASE}/entries`, entryId, 'recall')),
  // Supplier quotes read by the editor's tier-quote dialog.
  supplierSkus: (supplierId: string) =>
    apiClient
      .get<unknown>(joinPath('/vezade/suppliers', supplierId, 'skus'))
      .then(readList<SupplierSkuRelation>),
  relationTiers: (relationId: string) =>
    apiClient
      .get<unknown>(joinPath('/vezade/suppliers/sku-relations', relationId, 'tiers'))
      .then(readList<PriceTier>),
  relationQuote: (relationId: string, qty: number) =>
    apiClient.get<RelationQuote | null | undefined>(
      withQuery(joinPath('/vezade/suppliers/sku-relations', relationId, 'quote'), { qty }),
    ),
  printerAddress: (warehouseId?: string) =>
    apiClient.get<PrinterAddress | null>(withQuery(`${BASE}/print-ip`, { warehouseId })),
  savePrinterAddress: (body: { ip: string; paper: string; warehouseId?: string }) =>
    apiClient.post(`${BASE}/print-ip`, body),
};

/** Cache keys: the list by filter, one order by id. */
export const PO_LIST = 'purchase-orders';
export const poListKey = (filter: { status?: string }) => [PO_LIST, filter] as const;
export const poKey = (id: string) => [PO_LIST, id] as const;
