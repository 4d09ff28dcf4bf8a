import { defineRequests, operationRequest, type PathParams } from '../shell/api';

// The shipping domain's request table; later shipping pages add their operations here.
export const shippingRequests = defineRequests({
  // FBA stock: the per-shop snapshot and its sync, and the four extension record lists.
  fbaInventoryList: { method: 'GET', path: '/vezade/fba-inventory' },
  fbaInventorySync: { method: 'POST', path: '/vezade/fba-inventory/sync' },
  fbaExtensionList: { method: 'GET', path: '/vezade/fba-extended/{kind}' },
  fbaExtensionCreate: { method: 'POST', path: '/vezade/fba-extended/{kind}' },
  fbaExtensionDelete: { method: 'DELETE', path: '/vezade/fba-extended/{kind}/{id}' },
});

export type ShippingOperation = keyof typeof shippingRequests;

export const shippingRequest = (op: ShippingOperation, params?: PathParams, data?: unknown) =>
  operationRequest(shippingRequests[op], params, data);
