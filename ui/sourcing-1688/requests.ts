// Request table of 1688 sourcing: accounts and OAuth, orders, offers, payments, addresses and the
// binding of purchase-order lines to 1688 orders.
import { defineRequests, operationRequest, type PathParams, type RequestSpec } from '../shell/api';

export const alibabaRequests = defineRequests({
  credentialList: { method: 'GET', path: '/vezade/alibaba/credentials' },
  credentialRevoke: { method: 'DELETE', path: '/vezade/alibaba/credentials/{id}' },
  credentialSync: { method: 'POST', path: '/vezade/alibaba/credentials/{id}/sync' },
  oauthInitiate: { method: 'POST', path: '/vezade/alibaba/oauth/initiate' },
  oauthCallback: { method: 'POST', path: '/vezade/alibaba/oauth/callback' },
  appConfig: { method: 'GET', path: '/vezade/alibaba/app-config' },
  appConfigSave: { method: 'PUT', path: '/vezade/alibaba/app-config' },

  orderList: { method: 'GET', path: '/vezade/alibaba/orders' },
  orderDetail: { method: 'GET', path: '/vezade/alibaba/orders/{id}' },

  productList: { method: 'GET', path: '/vezade/alibaba/products' },
  productCreate: { method: 'POST', path: '/vezade/alibaba/products' },
  productDelete: { method: 'DELETE', path: '/vezade/alibaba/products/{id}' },
  productSync: { method: 'POST', path: '/vezade/alibaba/products/sync' },
  paymentList: { method: 'GET', path: '/vezade/alibaba/payments' },
  paymentSync: { method: 'POST', path: '/vezade/alibaba/payments/sync' },

  addressList: { method: 'GET', path: '/vezade/alibaba/addresses' },
  addressCreate: { method: 'POST', path: '/vezade/alibaba/addresses' },
  addressUpdate: { method: 'PATCH', path: '/vezade/alibaba/addresses/{id}' },
  addressDelete: { method: 'DELETE', path: '/vezade/alibaba/addresses/{id}' },

  refundReasons: { method: 'GET', path: '/vezade/alibaba/refund-reasons' },
  supplierOrders: { method: 'GET', path: '/vezade/purchase-orders' },
  purchaseOrder: { method: 'GET', path: '/vezade/purchase-orders/{id}' },
  lineBinding: { method: 'GET', path: '/vezade/alibaba/entry/{lineId}/alibaba' },
  lineBind: { method: 'POST', path: '/vezade/alibaba/entry/{lineId}/bind' },
  lineUnbind: { method: 'DELETE', path: '/vezade/alibaba/entry/{lineId}/bind' },
  lineLogistics: { method: 'POST', path: '/vezade/alibaba/entry/{lineId}/logistics' },
  lineRefund: { method: 'POST', path: '/vezade/alibaba/entry/{lineId}/refund' },
  linePayDate: { method: 'POST', path: '/vezade/alibaba/entry/{lineId}/settlement/pay-date' },

  settlementList: { method: 'POST', path: '/vezade/alibaba/settlements/list' },
  settlementCreate: { method: 'POST', path: '/vezade/alibaba/settlements' },
  settlementDetail: { method: 'GET', path: '/vezade/alibaba/settlements/{id}' },
  settlementUpdate: { method: 'PATCH', path: '/vezade/alibaba/settlements/{id}' },
  settlementDelete: { method: 'DELETE', path: '/vezade/alibaba/settlements/{id}' },
  settlementOrders: { method: 'GET', path: '/vezade/alibaba/settlements/{id}/orders' },
  settlementOrderAdd: { method: 'POST', path: '/vezade/alibaba/settlements/{id}/orders' },
  settlementOrderRemove: { method: 'DELETE', path: '/vezade/alibaba/settlements/{id}/orders/{entryId}' },
  settlementOrderReturns: { method: 'GET', path: '/vezade/alibaba/settlements/{id}/order-returns' },
  settlementOrderReturnAdd: { method: 'POST', path: '/vezade/alibaba/settlements/{id}/order-returns' },
  settlementPays: { method: 'GET', path: '/vezade/alibaba/settlements/{id}/pays' },
  settlementPayAdd: { method: 'POST', path: '/vezade/alibaba/settlements/{id}/pays' },
  settlementPayRemove: { method: 'DELETE', path: '/vezade/alibaba/settlements/{id}/pays/{entryId}' },
  settlementPayReturns: { method: 'GET', path: '/vezade/alibaba/settlements/{id}/pay-returns' },
  settlementPayReturnAdd: { method: 'POST', path: '/vezade/alibaba/settlements/{id}/pay-returns' },
  settlementPayReturnRemove: {
    method: 'DELETE',
    path: '/vezade/alibaba/settlements/{id}/pay-returns/{entryId}',
  },
  settlementPayDates: { method: 'POST', path: '/vezade/alibaba/settlements/upload-pay-date-batch' },
  settlementExport: { method: 'GET', path: '/vezade/alibaba/settlements/reports/download' },
  settlementDueDate: { method: 'GET', path: '/vezade/alibaba/settlements/reports/due-date' },
  settlementSummary: { method: 'POST', path: '/vezade/alibaba/settlements/reports/summary' },
});

export type AlibabaOperation = keyof typeof alibabaRequests;

/** The request of one operation: path segments filled, GET / DELETE data as the query, else the body. */
export function alibabaRequest(op: AlibabaOperation, params?: PathParams, data?: unknown): RequestSpec {
  return operationRequest(alibabaRequests[op], params, data);
}
