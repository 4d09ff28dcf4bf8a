// Planning request table: purchase plans, smart restock and stocking plans, by operation name.
import { defineRequests, operationRequest, type PathParams, type RequestSpec } from '../shell/api';

const PLANS = '/vezade/purchase/plans';
const RESTOCK = '/vezade/replenishment';
const ORDER_PLAN = '/vezade/order-plan';

export const planOperations = defineRequests({
  planList: { method: 'POST', path: `${PLANS}/list` },
  planCreate: { method: 'POST', path: PLANS },
  planDetail: { method: 'GET', path: `${PLANS}/{id}/detail` },
  planAllocations: { method: 'PUT', path: `${PLANS}/{id}/warehouse-materials` },
  planStatus: { method: 'POST', path: `${PLANS}/{id}/status` },
  restockPlans: { method: 'GET', path: `${RESTOCK}/plans` },
  restockPlan: { method: 'GET', path: `${RESTOCK}/plans/{id}` },
  restockCompute: { method: 'POST', path: `${RESTOCK}/recompute` },
  restockStrategies: { method: 'GET', path: `${RESTOCK}/strategies` },
  restockStrategySave: { method: 'POST', path: `${RESTOCK}/strategies` },
  itemList: { method: 'POST', path: `${ORDER_PLAN}/list` },
  itemAdd: { method: 'POST', path: `${ORDER_PLAN}/item` },
  itemDelete: { method: 'DELETE', path: `${ORDER_PLAN}/item/{id}` },
  itemsClear: { method: 'POST', path: `${ORDER_PLAN}/clear` },
  itemSummary: { method: 'GET', path: `${ORDER_PLAN}/summary` },
  warehouseItemsDelete: { method: 'DELETE', path: `${ORDER_PLAN}/warehouse/{warehouseId}/items` },
  itemsRefresh: { method: 'POST', path: `${ORDER_PLAN}/refresh` },
  salesSave: { method: 'POST', path: `${ORDER_PLAN}/sales` },
  mskuBind: { method: 'POST', path: `${ORDER_PLAN}/bind-msku` },
  countries: { method: 'GET', path: `${ORDER_PLAN}/expand/country` },
  purchaseItems: { method: 'GET', path: `${ORDER_PLAN}/purchase` },
  shipItems: { method: 'GET', path: `${ORDER_PLAN}/ship` },
  formList: { method: 'POST', path: `${ORDER_PLAN}/forms/list` },
  formCreate: { method: 'POST', path: `${ORDER_PLAN}/forms` },
  formDetail: { method: 'GET', path: `${ORDER_PLAN}/forms/{id}` },
  formApprove: { method: 'POST', path: `${ORDER_PLAN}/forms/{id}/done` },
  formOut: { method: 'POST', path: `${ORDER_PLAN}/forms/{id}/done-out` },
  formDelete: { method: 'DELETE', path: `${ORDER_PLAN}/forms/{id}` },
  formExport: { method: 'GET', path: `${ORDER_PLAN}/forms/{id}/export` },
  cycleList: { method: 'GET', path: `${ORDER_PLAN}/shipcycle/{sku}` },
  cycleSave: { method: 'POST', path: `${ORDER_PLAN}/shipcycle` },
  cycleRefresh: { method: 'POST', path: `${ORDER_PLAN}/shipcycle/{id}/refresh` },
  runtimeList: { method: 'POST', path: `${ORDER_PLAN}/inbound-runtime/list` },
  runtimeAdd: { method: 'POST', path: `${ORDER_PLAN}/inbound-runtime` },
});

export type PlanOperation = keyof typeof planOperations;

/** A ready request of the table: GET and DELETE carry `data` as the query, the others as the body. */
export function planRequest(name: PlanOperation, params?: PathParams, data?: unknown): RequestSpec {
  return operationRequest(planOperations[name], params, data);
}

/** Cache names of the lists, refreshed after the writes that change them. */
export const PURCHASE_PLANS = 'purchase-plans';
export const RESTOCK_PLANS = 'replenishment-plans';
export const RESTOCK_PLAN = 'replenishment-plan';
export const ORDER_PLAN_ITEMS = 'order-plan-items';
export const ORDER_PLAN_FORMS = 'order-plan-forms';
export const SHIP_CYCLES = 'order-plan-shipcycles';
export const INBOUND_RUNTIMES = 'order-plan-inbound-runtime';
