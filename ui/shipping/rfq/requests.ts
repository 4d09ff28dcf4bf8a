import { defineRequests, operationRequest, type PathParams, type RequestSpec } from '../../shell/api';

// Freight quotation requests: shipments, batches with their broadcast and quotes, the supplier and
// buyer registers, purchase quotes and the suppliers' transport channels.
export const rfqRequests = defineRequests({
  overview: { method: 'GET', path: '/vezade/ship/shipv2/overview' },

  shipmentList: { method: 'POST', path: '/vezade/ship/shipv2/shipment/list' },
  shipmentGet: { method: 'GET', path: '/vezade/ship/shipv2/shipment/{id}' },
  shipmentCreate: { method: 'POST', path: '/vezade/ship/shipv2/shipment' },
  shipmentUpdate: { method: 'PATCH', path: '/vezade/ship/shipv2/shipment/{id}' },
  shipmentBatchDelete: { method: 'POST', path: '/vezade/ship/shipv2/shipment/batch-delete' },

  orderCreate: { method: 'POST', path: '/vezade/ship/shipv2/order' },
  orderList: { method: 'POST', path: '/vezade/ship/shipv2/order/list' },
  orderGet: { method: 'GET', path: '/vezade/ship/shipv2/order/{id}' },
  orderDelete: { method: 'DELETE', path: '/vezade/ship/shipv2/order/{id}' },
  orderStatus: { method: 'PATCH', path: '/vezade/ship/shipv2/order/{id}/status' },
  broadcast: { method: 'POST', path: '/vezade/ship/shipv2/broadcast' },
  broadcastRevoke: { method: 'POST', path: '/vezade/ship/shipv2/broadcast/revoke' },
  submitPrice: { method: 'POST', path: '/vezade/ship/shipv2/submit-price' },
  priceConfirm: { method: 'POST', path: '/vezade/ship/shipv2/price/{quoteId}/confirm' },

  supplierList: { method: 'POST', path: '/vezade/ship/shipv2/supplier/list' },
  supplierCreate: { method: 'POST', path: '/vezade/ship/shipv2/supplier' },
  supplierUpdate: { method: 'PATCH', path: '/vezade/ship/shipv2/supplier/{id}' },

  buyerList: { method: 'POST', path: '/vezade/ship/shipv2/buyer/list' },
  buyerCreate: { method: 'POST', path: '/vezade/ship/shipv2/buyer' },

  purchaseQuoteList: { method: 'POST', path: '/vezade/ship/shipv2/purchase-quote/list' },
  purchaseQuoteSave: { method: 'POST', path: '/vezade/ship/shipv2/purchase-quote/save' },
  purchaseQuoteItems: { method: 'GET', path: '/vezade/ship/shipv2/purchase-quote/items' },

  channelList: { method: 'POST', path: '/vezade/ship/shipv2/transchannel/by-supplier/list' },
  channelUpdate: { method: 'PATCH', path: '/vezade/ship/shipv2/transchannel/supplier/{id}' },
  channelDisable: { method: 'DELETE', path: '/vezade/ship/shipv2/transchannel/supplier/{id}' },
});

export type RfqOperation = keyof typeof rfqRequests;

/** A ready request of the table: GET and DELETE carry `data` as the query, the others as the body. */
export function rfqRequest(name: RfqOperation, params?: PathParams, data?: unknown): RequestSpec {
  return operationRequest(rfqRequests[name], params, data);
}
