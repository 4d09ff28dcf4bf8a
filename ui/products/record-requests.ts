// Request table of the product editor and detail, stock cycle, customs data, per-product sub-tables,
// customers and invoice profiles.
import { useCallback } from 'react';
import { defineRequests, operationPath, operationRequest, type PathParams } from '../shell/api';
import { sendRequest, useBlocksApi, type RequestSpec } from '../shell/blocks';

export const recordRequests = defineRequests({
  materialInfo: { method: 'GET', path: '/vezade/material/getMaterialInfo' },
  materialSerial: { method: 'GET', path: '/vezade/material/getSerialNumber' },
  materialCreate: { method: 'POST', path: '/vezade/material' },
  materialUpdate: { method: 'PATCH', path: '/vezade/material/{id}' },
  assemblyTemplateCreate: { method: 'POST', path: '/vezade/assembly-template' },
  assemblyTemplateDelete: { method: 'DELETE', path: '/vezade/assembly-template/{parentSkuId}' },
  consumablesSave: { method: 'POST', path: '/vezade/material/batchUpdateCons' },
  consumablesClear: { method: 'POST', path: '/vezade/material/batchClearCons' },
  dimsSave: { method: 'POST', path: '/vezade/material/copyDimsForProduct' },
  priceSave: { method: 'POST', path: '/vezade/material/batchUpdatePrice' },
  offerCreate: { method: 'POST', path: '/vezade/suppliers/sku-relations' },
  offerUpdate: { method: 'PATCH', path: '/vezade/suppliers/sku-relations/{id}' },
  offerDelete: { method: 'DELETE', path: '/vezade/suppliers/sku-relations/{id}' },
  tierCreate: { method: 'POST', path: '/vezade/suppliers/price-tiers' },
  tierDelete: { method: 'DELETE', path: '/vezade/suppliers/price-tiers/{id}' },

  stockCycleList: { method: 'GET', path: '/vezade/material/stock-cycle' },
  stockCycleCreate: { method: 'POST', path: '/vezade/material/stock-cycle' },
  stockCycleUpdate: { method: 'PATCH', path: '/vezade/material/stock-cycle/{id}' },
  stockCycleDelete: { method: 'DELETE', path: '/vezade/material/stock-cycle/{id}' },

  customsList: { method: 'GET', path: '/vezade/assembly-template/customs/declarations' },
  customsCreate: { method: 'POST', path: '/vezade/assembly-template/customs/declarations' },
  customsUpdate: { method: 'PATCH', path: '/vezade/assembly-template/customs/declarations/{id}' },

  stepwiseList: { method: 'GET', path: '/vezade/material/{materialId}/supplier-stepwise' },
  stepwiseCreate: { method: 'POST', path: '/vezade/material/{materialId}/supplier-stepwise' },
  stepwiseDelete: { method: 'DELETE', path: '/vezade/material/{materialId}/supplier-stepwise/{id}' },
  customsItemList: { method: 'GET', path: '/vezade/material/{materialId}/customs-items' },
  customsItemCreate: { method: 'POST', path: '/vezade/material/{materialId}/customs-items' },
  customsItemDelete: { method: 'DELETE', path: '/vezade/material/{materialId}/customs-items/{id}' },

  customerList: { method: 'POST', path: '/vezade/customers/list' },
  customerCreate: { method: 'POST', path: '/vezade/customers' },
  customerItem: { method: 'PATCH', path: '/vezade/customers/{id}' },
  customerBulk: { method: 'POST', path: '/vezade/customers/bulk-upsert' },
  customerDownload: { method: 'GET', path: '/vezade/customers/download' },

  invoiceList: { method: 'GET', path: '/vezade/invoices' },
  invoiceCreate: { method: 'POST', path: '/vezade/invoices' },
  invoiceItem: { method: 'PATCH', path: '/vezade/invoices/{id}' },
});

export type RecordOperation = keyof typeof recordRequests;

/** The request of one operation: path segments filled, GET / DELETE data as the query, else the body. */
export function recordRequest(op: RecordOperation, params?: PathParams, data?: unknown): RequestSpec {
  return operationRequest(recordRequests[op], params, data);
}

/** The filled path of an operation (item paths of the register screens). */
export function recordPath(op: RecordOperation, params?: PathParams): string {
  return operationPath(recordRequests[op], params);
}

/** Sends an operation through the page's service access; answers the parsed body, raises on failure. */
export function useRecordRequest() {
  const api = useBlocksApi();
  return useCallback(
    <T = unknown>(op: RecordOperation, params?: PathParams, data?: unknown) =>
      sendRequest(api, recordRequest(op, params, data)) as Promise<T>,
    [api],
  );
}
