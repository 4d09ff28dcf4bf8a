import {
  defineRequests,
  operationPath,
  operationRequest,
  type PathParams,
  type RequestSpec,
} from '../shell/api';

export { operationPath };

// The warehouse domain's request table; later warehouse pages add their operations here.
export const warehouseRequests = defineRequests({
  warehouseList: { method: 'POST', path: '/vezade/warehouse/listpage' },
  warehousePick: { method: 'GET', path: '/vezade/warehouse/list' },
  warehouseCreate: { method: 'POST', path: '/vezade/warehouse' },
  warehouseUpdate: { method: 'PATCH', path: '/vezade/warehouse/{id}' },
  warehouseDelete: { method: 'DELETE', path: '/vezade/warehouse/{id}' },
  warehouseSetDefault: { method: 'POST', path: '/vezade/warehouse/{id}/set-default' },

  addressList: { method: 'GET', path: '/vezade/warehouse/addresses' },
  addressCreate: { method: 'POST', path: '/vezade/warehouse/addresses' },
  addressUpdate: { method: 'PATCH', path: '/vezade/warehouse/addresses/{id}' },
  addressDelete: { method: 'DELETE', path: '/vezade/warehouse/addresses/{id}' },

  typeList: { method: 'GET', path: '/vezade/warehouse/types/list' },
  typeCreate: { method: 'POST', path: '/vezade/warehouse/types' },
  typeUpdate: { method: 'PATCH', path: '/vezade/warehouse/types/{id}' },
  typeDelete: { method: 'DELETE', path: '/vezade/warehouse/types/{id}' },

  shelfList: { method: 'POST', path: '/vezade/warehouse/shelves/list' },
  shelfPick: { method: 'GET', path: '/vezade/warehouse/shelves/by-warehouse/{warehouseId}' },
  shelfCreate: { method: 'POST', path: '/vezade/warehouse/shelves' },
  shelfUpdate: { method: 'PATCH', path: '/vezade/warehouse/shelves/{id}' },
  shelfDelete: { method: 'DELETE', path: '/vezade/warehouse/shelves/{id}' },

  shelfInventoryList: { method: 'POST', path: '/vezade/warehouse/shelf-inventory/list' },

  // Stock movements: warehouse orders of every kind, their workflow, workbooks and stock by SKU.
  orderList: { method: 'POST', path: '/vezade/warehouse/orders/list' },
  orderCreate: { method: 'POST', path: '/vezade/warehouse/orders' },
  orderTransition: { method: 'POST', path: '/vezade/warehouse/orders/{id}/transition' },
  orderComplete: { method: 'POST', path: '/vezade/warehouse/orders/{id}/complete' },
  orderCancel: { method: 'POST', path: '/vezade/warehouse/orders/{id}/cancel' },
  orderExamine: { method: 'POST', path: '/vezade/warehouse/orders/{id}/examine' },
  orderExport: { method: 'POST', path: '/vezade/warehouse/orders/export' },
  orderTemplate: { method: 'GET', path: '/vezade/warehouse/orders/excel-template' },
  orderUpload: { method: 'POST', path: '/vezade/warehouse/orders/upload-excel' },
  stockBySku: { method: 'GET', path: '/vezade/warehouse/inventory/by-sku/{skuId}' },

  // Inventory views: the ledger, its derived reports, the seven operations and the records.
  inventoryDetail: { method: 'GET', path: '/vezade/inventory/detail' },
  inventoryStockAge: { method: 'GET', path: '/vezade/inventory/stock-age' },
  inventoryReplenish: { method: 'GET', path: '/vezade/inventory/replenish-dashboard' },
  inventoryOperation: { method: 'POST', path: '/vezade/inventory/{operation}' },
  inventoryCompare: { method: 'GET', path: '/vezade/inventory/compare' },
  inventoryRecordList: { method: 'POST', path: '/vezade/warehouse/inventory-records/list' },
  inventoryDayList: { method: 'POST', path: '/vezade/warehouse/inventory-records/day-list' },
  inventoryAlerts: { method: 'GET', path: '/vezade/inventory/alerts' },
  inventoryRestock: { method: 'GET', path: '/vezade/inventory/restock' },

  // Third-party (overseas provider) warehouses: credentials, their warehouses, binds, stock, batches.
  thirdpartySystems: { method: 'GET', path: '/vezade/thirdparty/systems' },
  thirdpartyApiList: { method: 'GET', path: '/vezade/thirdparty/apis' },
  thirdpartyApiCreate: { method: 'POST', path: '/vezade/thirdparty/apis' },
  thirdpartyApiDelete: { method: 'DELETE', path: '/vezade/thirdparty/apis/{id}' },
  thirdpartyWarehouseList: { method: 'GET', path: '/vezade/thirdparty/warehouses' },
  thirdpartyWarehouseSync: { method: 'POST', path: '/vezade/thirdparty/warehouses/sync' },
  thirdpartyBindList: { method: 'GET', path: '/vezade/thirdparty/binds' },
  thirdpartyBindCreate: { method: 'POST', path: '/vezade/thirdparty/binds' },
  thirdpartyBindDelete: { method: 'DELETE', path: '/vezade/thirdparty/binds/{id}' },
  thirdpartyStock: { method: 'GET', path: '/vezade/thirdparty/stock' },
  thirdpartyStockFetch: { method: 'POST', path: '/vezade/thirdparty/stock' },
  thirdpartyOrderCreate: { method: 'POST', path: '/vezade/thirdparty/orders' },
  thirdpartyBatchList: { method: 'GET', path: '/vezade/thirdparty/batches' },
  thirdpartyBatchCreate: { method: 'POST', path: '/vezade/thirdparty/batches' },

  // Waves and stock-takings.
  waveList: { method: 'GET', path: '/vezade/wave' },
  waveCreate: { method: 'POST', path: '/vezade/wave' },
  waveStart: { method: 'POST', path: '/vezade/wave/{id}/start' },
  waveAdvance: { method: 'POST', path: '/vezade/wave/{id}/advance' },
  waveLineStep: { method: 'POST', path: '/vezade/wave/{id}/items/{itemId}' },
  takingList: { method: 'POST', path: '/vezade/warehouse/stock-takings/list' },
  takingCreate: { method: 'POST', path: '/vezade/warehouse/stock-takings' },
  takingStart: { method: 'POST', path: '/vezade/warehouse/stock-takings/{id}/start' },
  takingLines: { method: 'GET', path: '/vezade/warehouse/stock-takings/{id}' },
  takingLoadInventory: { method: 'POST', path: '/vezade/warehouse/stock-takings/{id}/load-inventory' },
  takingSubmitCount: { method: 'POST', path: '/vezade/warehouse/stock-takings/{id}/submit-count' },
  takingComplete: { method: 'POST', path: '/vezade/warehouse/stock-takings/{id}/complete' },
  takingCancel: { method: 'POST', path: '/vezade/warehouse/stock-takings/{id}/cancel' },

  // Inventory reports and storage fees.
  reportInventoryValue: { method: 'POST', path: '/vezade/warehouse/report/inventory-value' },
  reportInventoryValueExport: { method: 'POST', path: '/vezade/warehouse/report/inventory-value/export' },
  reportUnsalable: { method: 'POST', path: '/vezade/warehouse/report/unsalable/list' },
  reportUnsalableExport: { method: 'POST', path: '/vezade/warehouse/report/unsalable/export' },
  reportTurnover: { method: 'POST', path: '/vezade/warehouse/report/turnover/list' },
  reportTurnoverExport: { method: 'POST', path: '/vezade/warehouse/report/turnover/export' },
});

export type WarehouseOperation = keyof typeof warehouseRequests;

/** A ready request of the table: GET operations carry `data` as the query, the others as the body. */
export function warehouseRequest(
  name: WarehouseOperation,
  params?: PathParams,
  data?: Record<string, unknown>,
): RequestSpec {
  return operationRequest(warehouseRequests[name], params, data);
}
