// Purchasing request table: every purchase-order call of the client, by operation name.
import {
  apiClient,
  defineRequests,
  operationRequest,
  readList,
  withQuery,
  type PathParams,
  type RequestSpec,
} from '../shell/api';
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

// Every purchase-order operation of the client, once: pages and dialogs build their calls from here.
export const purchaseOperations = defineRequests({
  orderList: { method: 'GET', path: BASE },
  orderGet: { method: 'GET', path: `${BASE}/{id}` },
  orderCreate: { method: 'POST', path: BASE },
  orderAction: { method: 'POST', path: `${BASE}/{id}/{action}` },
  orderReceive: { method: 'POST', path: `${BASE}/{id}/receive` },
  batchApprove: { method: 'POST', path: `${BASE}/entries/approval` },
  batchReturn: { method: 'POST', path: `${BASE}/entries/purchase-return` },
  batchPay: { method: 'POST', path: `${BASE}/payments/autopay` },
  lineUpdate: { method: 'PATCH', path: `${BASE}/{id}/items/{lineId}` },
  orderWarehouse: { method: 'PATCH', path: `${BASE}/{id}/warehouse` },
  orderDeliveryDate: { method: 'PATCH', path: `${BASE}/{id}/delivery-date` },
  lineCycle: { method: 'PATCH', path: `${BASE}/items/{itemId}/cycle` },
  lineNotice: { method: 'PATCH', path: `${BASE}/items/{itemId}/notice` },
  orderNotice: { method: 'PATCH', path: `${BASE}/{id}/notice` },
  paymentAdd: { method: 'POST', path: `${BASE}/{id}/payments` },
  paymentApplications: { method: 'GET', path: `${BASE}/payments/applications` },
  entryDelete: { method: 'POST', path: `${BASE}/entries/{entryId}/delete` },
  entryResubmit: { method: 'POST', path: `${BASE}/entries/{entryId}/resubmit` },
  entryRecall: { method: 'POST', path: `${BASE}/entries/{entryId}/recall` },
  // Supplier quotes read by the editor's tier-quote dialog.
  supplierSkus: { method: 'GET', path: '/vezade/suppliers/{supplierId}/skus' },
  relationTiers: { method: 'GET', path: '/vezade/suppliers/sku-relations/{relationId}/tiers' },
  relationQuote: { method: 'GET', path: '/vezade/suppliers/sku-relations/{relationId}/quote' },
  printerAddress: { method: 'GET', path: `${BASE}/print-ip` },
  printerAddressSave: { method: 'POST', path: `${BASE}/print-ip` },
});

export type PurchaseOperation = keyof typeof purchaseOperations;

/** A ready request of the table: GET operations carry `data` as the query, the others as the body. */
export function purchaseRequest(name: PurchaseOperation, params?: PathParams, data?: unknown): RequestSpec {
  return operationRequest(purchaseOperations[name], params, data);
}

/** Sends one operation of the table; a failure raises the service's error. */
function send<T = unknown>(name: PurchaseOperation, params?: PathParams, data?: unknown): Promise<T> {
  const request = purchaseRequest(name, params, data);
  return apiClient<T>(withQuery(request.path, request.query), { method: request.method, body: request.body });
}

/** Only the filters that are set. */
const given = (filter: Record<string, string | undefined>) =>
  Object.fromEntries(Object.entries(filter).filter(([, v]) => v !== undefined && v !== ''));

export const purchaseRequests = {
  list: (filter: { status?: string; supplierId?: string }) =>
    send<unknown>('orderList', undefined, given(filter)).then(readList<PurchaseOrder>),
  get: (id: string) => send<PurchaseOrder>('orderGet', { id }),
  create: (body: NewOrder) => send<{ id?: string; poNumber?: string }>('orderCreate', undefined, body),
  action: (id: string, action: WorkflowAction, body?: Record<string, unknown>) =>
    send('orderAction', { id, action }, body),
  receive: (id: string, items: ReceiveEntry[], ftype: 'in' | 'return') =>
    send('orderReceive', { id }, { items, ftype }),
  /** The batch calls name the orders by id, joined with "," or as a list. */
  batchApprove: (ids: string[]) => send('batchApprove', undefined, { ids: ids.join(',') }),
  batchReturn: (ids: string[], remark: string) =>
    send('batchReturn', undefined, { ids: ids.join(','), remark }),
  batchPay: (ids: string[]) => send('batchPay', undefined, { poItemIds: ids }),
  updateLine: (id: string, lineId: string, body: LineUpdate) => send('lineUpdate', { id, lineId }, body),
  // Offered by the module for other screens; none of the list or editor screens calls these.
  setWarehouse: (id: string, warehouseId: string) => send('orderWarehouse', { id }, { warehouseId }),
  setDeliveryDate: (id: string, deliveryDate: string) => send('orderDeliveryDate', { id }, { deliveryDate }),
  setLineCycle: (itemId: string, cycleDays: number) => send('lineCycle', { itemId }, { cycleDays }),
  setLineNotice: (itemId: string, notice: string) => send('lineNotice', { itemId }, { notice }),
  setNotice: (id: string, notice: string, itemIds: string[]) =>
    send('orderNotice', { id }, { notice, itemIds }),
  addPayment: (id: string, payment: Record<string, unknown>) => send('paymentAdd', { id }, payment),
  paymentApplications: () => send<unknown>('paymentApplications'),
  deleteEntry: (entryId: string) => send('entryDelete', { entryId }),
  resubmitEntry: (entryId: string) => send('entryResubmit', { entryId }),
  recallEntry: (entryId: string) => send('entryRecall', { entryId }),
  supplierSkus: (supplierId: string) =>
    send<unknown>('supplierSkus', { supplierId }).then(readList<SupplierSkuRelation>),
  relationTiers: (relationId: string) =>
    send<unknown>('relationTiers', { relationId }).then(readList<PriceTier>),
  relationQuote: (relationId: string, qty: number) =>
    send<RelationQuote | null | undefined>('relationQuote', { relationId }, { qty }),
  printerAddress: (warehouseId?: string) =>
    send<PrinterAddress | null>('printerAddress', undefined, warehouseId ? { warehouseId } : undefined),
  savePrinterAddress: (body: { ip: string; paper: string; warehouseId?: string }) =>
    send('printerAddressSave', undefined, body),
};

/** Cache keys: the list by filter, one order by id. */
export const PO_LIST = 'purchase-orders';
export const poListKey = (filter: { status?: string }) => [PO_LIST, filter] as const;
export const poKey = (id: string) => [PO_LIST, id] as const;

// ---- Payments and freight of order lines; line records, 1688 view of a line, sharing ----

export const lineRecordOperations = defineRequests({
  paymentApply: { method: 'POST', path: `${BASE}/payments/apply` },
  paymentConfirm: { method: 'POST', path: `${BASE}/payments/confirm` },
  linePayments: { method: 'GET', path: `${BASE}/items/{lineId}/payments` },
  paymentReview: { method: 'POST', path: `${BASE}/payments/{paymentId}/approve` },
  paymentCancel: { method: 'DELETE', path: `${BASE}/payments/{paymentId}` },
  freightShare: { method: 'POST', path: '/vezade/purchase/share' },
  freightPost: { method: 'POST', path: '/vezade/purchase/auto-ship-pay' },
  lineHistory: { method: 'GET', path: `${BASE}/items/{lineId}/history` },
  purchaseHistory: { method: 'GET', path: '/vezade/purchase/history' },
  lineAlibaba: { method: 'GET', path: '/vezade/alibaba/entry/{lineId}/alibaba' },
  lineLogisticsPull: { method: 'POST', path: '/vezade/alibaba/entry/{lineId}/logistics' },
  lineAlibabaBind: { method: 'POST', path: '/vezade/alibaba/entry/{lineId}/bind' },
  bomTree: { method: 'GET', path: '/vezade/bom/tree/{skuId}' },
  shareList: { method: 'GET', path: '/shares' },
  shareTeamUsers: { method: 'GET', path: '/shares/team-users' },
  shareCreate: { method: 'POST', path: '/shares' },
  shareRevoke: { method: 'DELETE', path: '/shares/{shareId}' },
});

type LineRecordOperation = keyof typeof lineRecordOperations;

function sendLineOp<T = unknown>(name: LineRecordOperation, params?: PathParams, data?: unknown): Promise<T> {
  const request = operationRequest(lineRecordOperations[name], params, data);
  return apiClient<T>(withQuery(request.path, request.query), { method: request.method, body: request.body });
}

/** A payment of a line: goods (`cost`) and freight (`ship`) amounts, at least one above 0. */
export interface PaymentAmounts {
  poItemId: string;
  costAmount: number;
  shipAmount: number;
  remark?: string;
}

export interface FreightLine {
  poItemId: string;
  weight?: number;
}

export interface FreightShare {
  poItemId: string;
  itemFee: number;
}

export interface ShareGrant {
  resourceType: string;
  resourceId: string;
  targetUserId: string;
  permission: 'read' | 'write' | 'admin';
  expiresAt: string | null;
}

const arrayOf = <T>(answer: unknown): T[] => (Array.isArray(answer) ? (answer as T[]) : []);

export const lineRecordRequests = {
  applyPayment: (body: PaymentAmounts) => sendLineOp('paymentApply', undefined, body),
  payNow: (body: PaymentAmounts) => sendLineOp('paymentConfirm', undefined, { ...body, status: 'normal' }),
  markPaid: (poItemId: string) => sendLineOp('paymentConfirm', undefined, { poItemId, status: '1' }),
  linePayments: (lineId: string) => sendLineOp<unknown>('linePayments', { lineId }).then(arrayOf),
  reviewPayment: (paymentId: string, decision: 'approve' | 'reject', remark?: string) =>
    sendLineOp('paymentReview', { paymentId }, decision === 'reject' ? { decision, remark } : { decision }),
  cancelPayment: (paymentId: string) => sendLineOp('paymentCancel', { paymentId }),
  shareFreight: (lines: FreightLine[], totalFee: number) =>
    sendLineOp<unknown>('freightShare', undefined, { lines, totalFee }).then(arrayOf<FreightShare>),
  postFreight: (lines: FreightShare[]) => sendLineOp('freightPost', undefined, { lines }),
  lineHistory: (lineId: string) => sendLineOp<unknown>('lineHistory', { lineId }).then(arrayOf),
  purchaseHistory: (query: { poId?: string; poItemId?: string }) =>
    sendLineOp<unknown>('purchaseHistory', undefined, given(query)).then(arrayOf),
  lineAlibaba: (lineId: string) => sendLineOp<unknown>('lineAlibaba', { lineId }),
  pullLogistics: (lineId: string) => sendLineOp<unknown>('lineLogisticsPull', { lineId }),
  bindAlibaba: (lineId: string, alibabaOrderId: string) =>
    sendLineOp('lineAlibabaBind', { lineId }, { alibabaOrderId }),
  bomTree: (skuId: string) => sendLineOp<unknown>('bomTree', { skuId }),
  shares: (resourceType: string, resourceId: string) =>
    sendLineOp<unknown>('shareList', undefined, { resourceType, resourceId }).then(arrayOf),
  teamUsers: () => sendLineOp<unknown>('shareTeamUsers').then(arrayOf),
  share: (grant: ShareGrant) => sendLineOp('shareCreate', undefined, grant),
  revokeShare: (shareId: string) => sendLineOp('shareRevoke', { shareId }),
};

/** Cache keys of the share dialog: one resource's shares, and the colleagues to share with. */
export const sharesKey = (resourceType: string, resourceId: string) =>
  ['shares', resourceType, resourceId] as const;
export const SHARE_USERS_KEY = ['enterprise-users-for-share'] as const;
// Side documents, reports, plan templates and export tasks: one table, read by their pages.
export const purchaseDocOperations = defineRequests({
  preprocessList: { method: 'POST', path: '/vezade/purchase/preprocess/list' },
  preprocessCreate: { method: 'POST', path: '/vezade/purchase/preprocess' },
  preprocessAction: { method: 'POST', path: '/vezade/purchase/preprocess/{id}/{action}' },
  changeList: { method: 'GET', path: '/vezade/purchase/changes' },
  changeCreate: { method: 'POST', path: '/vezade/purchase/changes' },
  changeAction: { method: 'POST', path: '/vezade/purchase/changes/{id}/{action}' },
  financeList: { method: 'POST', path: '/vezade/purchase/fin-forms/list' },
  financeCreate: { method: 'POST', path: '/vezade/purchase/fin-forms' },
  financePay: { method: 'POST', path: '/vezade/purchase/fin-forms/{id}/payments' },
  consumableList: { method: 'POST', path: '/vezade/purchase/consumable-orders/list' },
  consumableCreate: { method: 'POST', path: '/vezade/purchase/consumable-orders' },
  consumableAction: { method: 'POST', path: '/vezade/purchase/consumable-orders/{id}/{action}' },
  consumables: { method: 'GET', path: '/vezade/material/consumables' },
  reportDetail: { method: 'POST', path: '/vezade/purchase/reports/detail' },
  reportPayment: { method: 'POST', path: '/vezade/purchase/reports/payment' },
  reportReceive: { method: 'POST', path: '/vezade/purchase/reports/receive' },
  reportSummary: { method: 'POST', path: '/vezade/purchase/reports/summary' },
  // Carried for other screens; no page calls these.
  reportTime: { method: 'POST', path: '/vezade/purchase/reports/time' },
  reportPayReceived: { method: 'POST', path: '/vezade/purchase/reports/pay-rec-sum' },
  templateList: { method: 'GET', path: '/vezade/purchase-plan-templates' },
  templateGet: { method: 'GET', path: '/vezade/purchase-plan-templates/{id}' },
  templateCreate: { method: 'POST', path: '/vezade/purchase-plan-templates' },
  templateUpdate: { method: 'PATCH', path: '/vezade/purchase-plan-templates/{id}' },
  templateDelete: { method: 'DELETE', path: '/vezade/purchase-plan-templates/{id}' },
  templateMaterialize: { method: 'POST', path: '/vezade/purchase-plan-templates/{id}/materialize' },
  templateMarkRun: { method: 'POST', path: '/vezade/purchase-plan-templates/{id}/mark-run' },
  downloadList: { method: 'GET', path: '/vezade/download-reports' },
  downloadGet: { method: 'GET', path: '/vezade/download-reports/{id}' },
  downloadCreate: { method: 'POST', path: '/vezade/download-reports' },
  downloadDelete: { method: 'DELETE', path: '/vezade/download-reports/{id}' },
});

export type PurchaseDocOperation = keyof typeof purchaseDocOperations;

/** A ready request of the side-document table. */
export function purchaseDocRequest(
  name: PurchaseDocOperation,
  params?: PathParams,
  data?: unknown,
): RequestSpec {
  return operationRequest(purchaseDocOperations[name], params, data);
}
