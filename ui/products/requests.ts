// The products domain's request table: every service operation of products, suppliers and quotes,
// named once with its method and path.
import { useCallback } from 'react';
import { defineRequests, operationRequest, type PathParams, type QueryParams } from '../shell/api';
import { sendRequest, useBlocksApi, type RequestSpec } from '../shell/blocks';

export const productRequests = defineRequests({
  // Products (materials)
  materialList: { method: 'POST', path: '/vezade/material/list' },
  materialShortList: { method: 'GET', path: '/vezade/material/list?pageSize=200' },
  materialSerial: { method: 'GET', path: '/vezade/material/getSerialNumber' },
  materialCreate: { method: 'POST', path: '/vezade/material' },
  materialUpdate: { method: 'PATCH', path: '/vezade/material/{id}' },
  materialDelete: { method: 'GET', path: '/vezade/material/deleteData' },
  materialRecover: { method: 'GET', path: '/vezade/material/recoverData' },
  materialInventory: { method: 'GET', path: '/vezade/material/getMaterialInventoryInfo' },
  materialStepPrices: { method: 'GET', path: '/vezade/material/getWisePriceList' },
  materialTagDict: { method: 'GET', path: '/vezade/material/tags/dict' },
  materialTagTree: { method: 'GET', path: '/vezade/material/tags/tree' },
  materialTagIds: { method: 'POST', path: '/vezade/material/getTagsIdsListByMsku' },
  materialSaveTags: { method: 'GET', path: '/vezade/material/saveMaterialTags' },
  materialBatchPrice: { method: 'POST', path: '/vezade/material/batchUpdatePrice' },
  materialBatchCons: { method: 'POST', path: '/vezade/material/batchUpdateCons' },
  materialBatchClearCons: { method: 'POST', path: '/vezade/material/batchClearCons' },
  materialImportTemplate: { method: 'GET', path: '/vezade/material/import-template' },
  materialImport: { method: 'POST', path: '/vezade/material/uploadBaseInfoFile' },
  materialExport: { method: 'GET', path: '/vezade/material/export' },
  materialExportRecords: { method: 'POST', path: '/vezade/material/downExcelRecords' },
  materialRealityPrice: { method: 'GET', path: '/vezade/material/getRealityPrice' },
  // Suppliers and their SKU offers
  supplierList: { method: 'GET', path: '/vezade/suppliers' },
  supplierCreate: { method: 'POST', path: '/vezade/suppliers' },
  supplierUpdate: { method: 'PATCH', path: '/vezade/suppliers/{id}' },
  supplierDelete: { method: 'DELETE', path: '/vezade/suppliers/{id}' },
  supplierSkus: { method: 'GET', path: '/vezade/suppliers/{supplierId}/skus' },
  supplierRelationTiers: { method: 'GET', path: '/vezade/suppliers/sku-relations/{relationId}/tiers' },
  supplierRelationQuote: { method: 'GET', path: '/vezade/suppliers/sku-relations/{relationId}/quote' },
});

export type ProductOperation = keyof typeof productRequests;

export interface RequestArgs {
  /** Values of the path's "{name}" segments, each encoded as one segment. */
  params?: PathParams;
  query?: QueryParams;
  body?: unknown;
}

/** The request of an operation: its path filled, its query and body. */
export function productRequest(op: ProductOperation, args: RequestArgs = {}): RequestSpec {
  const request = operationRequest(productRequests[op], args.params);
  return { ...request, query: args.query, body: args.body ?? request.body };
}

/** Sends an operation through the page's service access; answers the parsed body, raises on failure. */
export function useProductRequest() {
  const api = useBlocksApi();
  return useCallback(
    <T = unknown>(op: ProductOperation, args?: RequestArgs) =>
      sendRequest(api, productRequest(op, args)) as Promise<T>,
    [api],
  );
}
