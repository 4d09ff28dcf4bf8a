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

  // Shipment plans and forms: lines, workflow, split, ship-out and the printed aids.
  planList: { method: 'POST', path: '/vezade/ship/plans/list' },
  planCreate: { method: 'POST', path: '/vezade/ship/plans' },
  formList: { method: 'POST', path: '/vezade/ship/forms/list' },
  formCreate: { method: 'POST', path: '/vezade/ship/forms' },
  formAction: { method: 'POST', path: '/vezade/ship/forms/{id}/{action}' },
  formStatus: { method: 'PATCH', path: '/vezade/ship/forms/{id}/status' },
  formGet: { method: 'GET', path: '/vezade/ship/forms/id/{id}' },
  formEntries: { method: 'GET', path: '/vezade/ship/forms/{id}/entries' },
  formEntryCreate: { method: 'POST', path: '/vezade/ship/forms/{id}/entries' },
  formEntryUpdate: { method: 'PATCH', path: '/vezade/ship/forms/{id}/entries/{entryId}' },
  formEntryDelete: { method: 'DELETE', path: '/vezade/ship/forms/{id}/entries/{entryId}' },
  formSplit: { method: 'POST', path: '/vezade/ship/forms/{id}/split' },
  formQrCode: { method: 'GET', path: '/vezade/ship/forms/{id}/qrcode' },
  formPickList: { method: 'GET', path: '/vezade/ship/forms/{id}/pick-list-pdf' },
  formOutbound: { method: 'POST', path: '/vezade/ship/forms/{id}/outbound' },
  formOut: { method: 'POST', path: '/vezade/ship/forms/{id}/out' },

  // Pick orders, handling records with their boxes, label templates.
  pickList: { method: 'POST', path: '/vezade/ship/pick-order/list' },
  pickCreate: { method: 'POST', path: '/vezade/ship/pick-order' },
  pickAction: { method: 'POST', path: '/vezade/ship/pick-order/{id}/{action}' },
  handlingList: { method: 'POST', path: '/vezade/ship/handling/list' },
  handlingGet: { method: 'GET', path: '/vezade/ship/handling/{id}' },
  handlingCreate: { method: 'POST', path: '/vezade/ship/handling' },
  handlingAction: { method: 'POST', path: '/vezade/ship/handling/{id}/{action}' },
  handlingBox: { method: 'POST', path: '/vezade/ship/handling/box' },
  templateList: { method: 'POST', path: '/vezade/print-template/list' },
  templateCreate: { method: 'POST', path: '/vezade/print-template' },
  // Transport master data: companies, their channels and rate tiers, types, ZhiHui services,
  // carriers, ship addresses and customs declarations.
  companyList: { method: 'POST', path: '/vezade/ship/companies/list' },
  companyCreate: { method: 'POST', path: '/vezade/ship/companies' },
  companyUpdate: { method: 'PATCH', path: '/vezade/ship/companies/{id}' },
  channelList: { method: 'GET', path: '/vezade/ship/channels' },
  channelCreate: { method: 'POST', path: '/vezade/ship/channels' },
  rateList: { method: 'GET', path: '/vezade/ship/transdetails' },
  rateCreate: { method: 'POST', path: '/vezade/ship/transdetails' },
  calcFreight: { method: 'GET', path: '/vezade/ship/calc-freight' },
  transTypeList: { method: 'GET', path: '/vezade/ship/transtypes' },
  transTypeCreate: { method: 'POST', path: '/vezade/ship/transtypes' },
  serviceList: { method: 'GET', path: '/vezade/ship/zhihui-services' },
  serviceCreate: { method: 'POST', path: '/vezade/ship/zhihui-services' },
  serviceTest: { method: 'POST', path: '/vezade/ship/zhihui-services/{id}/test' },
  carrierList: { method: 'GET', path: '/vezade/carriers' },
  carrierCreate: { method: 'POST', path: '/vezade/carriers' },
  carrierGet: { method: 'GET', path: '/vezade/carriers/{id}' },
  carrierChannels: { method: 'GET', path: '/vezade/carriers/{id}/channels' },
  addressList: { method: 'POST', path: '/vezade/ship/address/list' },
  addressCreate: { method: 'POST', path: '/vezade/ship/address' },
  addressUpdate: { method: 'PATCH', path: '/vezade/ship/address/{id}' },
  customsList: { method: 'POST', path: '/vezade/ship/customs/list' },
  customsCreate: { method: 'POST', path: '/vezade/ship/customs' },
  customsStatus: { method: 'PATCH', path: '/vezade/ship/customs/{id}/status' },

  // Overseas dispatch forms, their entries, boxes and cases, logistics, data and fee reports.
  dispatchList: { method: 'POST', path: '/vezade/dispatch-oversea/list' },
  dispatchCreate: { method: 'POST', path: '/vezade/dispatch-oversea' },
  dispatchGet: { method: 'GET', path: '/vezade/dispatch-oversea/{id}' },
  dispatchExamine: { method: 'POST', path: '/vezade/dispatch-oversea/{id}/examine' },
  dispatchEntriesSave: { method: 'POST', path: '/vezade/dispatch-oversea/{id}/entries/save-all' },
  dispatchBoxCreate: { method: 'POST', path: '/vezade/dispatch-oversea/{id}/boxes' },
  dispatchBoxDelete: { method: 'DELETE', path: '/vezade/dispatch-oversea/{id}/boxes/{boxId}' },
  dispatchCaseCreate: { method: 'POST', path: '/vezade/dispatch-oversea/{id}/boxes/{boxId}/cases' },
  dispatchCaseDelete: { method: 'DELETE', path: '/vezade/dispatch-oversea/{id}/cases/{caseId}' },
  dispatchTransSave: { method: 'POST', path: '/vezade/dispatch-oversea/{id}/trans' },
  dispatchBoxLabel: { method: 'GET', path: '/vezade/dispatch-oversea/{id}/box-label-excel' },
  dispatchPdfPayload: { method: 'GET', path: '/vezade/dispatch-oversea/{id}/pdf-payload' },
  dispatchArrivalRecord: { method: 'GET', path: '/vezade/dispatch-oversea/{id}/arrival-record' },
  dispatchShipLine: { method: 'GET', path: '/vezade/dispatch-oversea/{id}/ship-line' },
  dispatchFeeDetail: { method: 'POST', path: '/vezade/dispatch-oversea/reports/fee-detail' },
  dispatchSkuFee: { method: 'POST', path: '/vezade/dispatch-oversea/reports/sku-fee' },
  dispatchSummary: { method: 'POST', path: '/vezade/dispatch-oversea/reports/summary' },
});

export type ShipOperation = keyof typeof shipRequests;

/** A ready request of the table: GET operations carry `data` as the query, the others as the body. */
export function shipRequest(name: ShipOperation, params?: PathParams, data?: unknown): RequestSpec {
  return operationRequest(shipRequests[name], params, data);
}
