import { defineRequests, operationRequest, type PathParams, type RequestSpec } from '../shell/api';

// The shipping domain's request table; later shipping pages add their operations here.
export const shipRequests = defineRequests({
  // FBA inbound plans, their shipments, the dashboard and the landed cost per shipment.
  fbaPlanList: { method: 'GET', path: '/vezade/fba-inbound/plans' },
  fbaPlanGet: { method: 'GET', path: '/vezade/fba-inbound/plans/{id}' },
  fbaPlanCreate: { method: 'POST', path: '/vezade/fba-inbound/plans' },
  fbaShipmentCreate: { method: 'POST', path: '/vezade/fba-inbound/shipments' },
  fbaShipmentGet: { method: 'GET', path: '/vezade/fba-inbound/shipments/{id}' },
  fbaBoxCreate: { method: 'POST', path: '/vezade/fba-inbound/boxes' },
  fbaItemCreate: { method: 'POST', path: '/vezade/fba-inbound/items' },
  fbaDashboard: { method: 'GET', path: '/vezade/fba-inbound/dashboard' },
  landedCostList: { method: 'GET', path: '/vezade/fba-inbound/allocations' },
  landedCostAllocate: { method: 'POST', path: '/vezade/fba-inbound/allocate-cost' },

  // First-leg freight: containers, orders, their cost and goods lines and the allocation.
  containerList: { method: 'GET', path: '/vezade/freight/containers' },
  containerCreate: { method: 'POST', path: '/vezade/freight/containers' },
  containerDelete: { method: 'DELETE', path: '/vezade/freight/containers/{id}' },
  freightOrderList: { method: 'GET', path: '/vezade/freight/orders' },
  freightOrderCreate: { method: 'POST', path: '/vezade/freight/orders' },
  freightOrderDelete: { method: 'DELETE', path: '/vezade/freight/orders/{id}' },
  freightOrderGet: { method: 'GET', path: '/vezade/freight/orders/{id}' },
  freightCostItemsSave: { method: 'POST', path: '/vezade/freight/orders/{id}/cost-items' },
  freightItemsSave: { method: 'POST', path: '/vezade/freight/orders/{id}/items' },
  freightAllocate: { method: 'POST', path: '/vezade/freight/orders/{id}/allocate' },

  // FBA stock: the per-shop snapshot and its sync, and the four extension record lists.
  fbaInventoryList: { method: 'GET', path: '/vezade/fba-inventory' },
  fbaInventorySync: { method: 'POST', path: '/vezade/fba-inventory/sync' },
  fbaExtensionList: { method: 'GET', path: '/vezade/fba-extended/{kind}' },
  fbaExtensionCreate: { method: 'POST', path: '/vezade/fba-extended/{kind}' },
  fbaExtensionDelete: { method: 'DELETE', path: '/vezade/fba-extended/{kind}/{id}' },
});

export type ShipOperation = keyof typeof shipRequests;

/** A ready request of the table: GET operations carry `data` as the query, the others as the body. */
export function shipRequest(name: ShipOperation, params?: PathParams, data?: unknown): RequestSpec {
  return operationRequest(shipRequests[name], params, data);
}
