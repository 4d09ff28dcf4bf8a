import { joinPath, withQuery, type QueryParams } from '../shell/api';
import type { RequestSpec } from '../shell/blocks';

/** One service operation of the products domain: its method and path ("{id}" marks the item). */
export interface RequestRoute {
  method: 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';
  path: string;
}

// Operation name → method and path. Pages of this domain add their operations here.
export const productRequests = {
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
} as const satisfies Record<string, RequestRoute>;

export type ProductOperation = keyof typeof productRequests;

export interface RequestArgs {
  /** Values of the path's "{name}" segments, each encoded as one segment. */
  params?: Record<string, string | number>;
  query?: QueryParams;
  body?: unknown;
}

/** The path of an operation with its segments filled and its query appended. */
export function productPath(op: ProductOperation, args: RequestArgs = {}): string {
  const path = productRequests[op].path.replace(/\/\{(\w+)\}/g, (_, name: string) => {
    const value = args.params?.[name];
    if (value === undefined) throw new Error(`${op}: missing path value "${name}"`);
    return joinPath('', value);
  });
  return withQuery(path, args.query);
}

/** A request of the blocks' raw-request form for an operation. */
export function productRequest(op: ProductOperation, args: RequestArgs = {}): RequestSpec {
  return { method: productRequests[op].method, path: productPath(op, args), body: args.body };
}
