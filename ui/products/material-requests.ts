// Request table of product attributes, SKU pairing, assembly and bills of material.
import {
  defineRequests,
  operationPath,
  operationRequest,
  type PathParams,
  type RequestSpec,
} from '../shell/api';

export { operationPath };

export const materialRequests = defineRequests({
  brandList: { method: 'GET', path: '/vezade/material/brands' },
  brandCreate: { method: 'POST', path: '/vezade/material/brands' },
  brandItem: { method: 'PATCH', path: '/vezade/material/brands/{id}' },

  categoryTree: { method: 'GET', path: '/vezade/material-categories/tree' },
  categoryList: { method: 'GET', path: '/vezade/material-categories' },
  categoryCreate: { method: 'POST', path: '/vezade/material-categories' },
  categoryItem: { method: 'PATCH', path: '/vezade/material-categories/{id}' },

  consumableList: { method: 'GET', path: '/vezade/material/consumables' },
  consumableCreate: { method: 'POST', path: '/vezade/material/consumables' },
  consumableItem: { method: 'PATCH', path: '/vezade/material/consumables/{id}' },
  safetyShow: { method: 'GET', path: '/vezade/material/consumables/safety/show' },
  safetySave: { method: 'POST', path: '/vezade/material/consumables/safety/save' },

  markList: { method: 'GET', path: '/vezade/material/marks' },
  markCreate: { method: 'POST', path: '/vezade/material/marks' },
  markItem: { method: 'PATCH', path: '/vezade/material/marks/{id}' },
  markHistory: { method: 'GET', path: '/vezade/material/marks/{id}/history' },

  packageList: { method: 'POST', path: '/vezade/package/list' },
  packageDetail: { method: 'GET', path: '/vezade/package/{id}' },
  packageCreate: { method: 'POST', path: '/vezade/package' },
  packageUpdate: { method: 'PATCH', path: '/vezade/package/{id}' },
  packageDelete: { method: 'DELETE', path: '/vezade/package/{id}' },

  pairingList: { method: 'POST', path: '/vezade/material/list' },
  pairingSave: { method: 'PATCH', path: '/vezade/material/{id}' },

  templateList: { method: 'POST', path: '/vezade/assembly-template/list' },
  templateCreate: { method: 'POST', path: '/vezade/assembly-template' },
  templateDelete: { method: 'DELETE', path: '/vezade/assembly-template/{parentSkuId}' },

  assemblyList: { method: 'POST', path: '/vezade/assembly-exec/list' },
  assemblyCreate: { method: 'POST', path: '/vezade/assembly-exec' },
  assemblyRecord: { method: 'POST', path: '/vezade/assembly-exec/{id}/record' },
  assemblyChangeAmount: { method: 'GET', path: '/vezade/assembly-exec/{id}/change-amount' },
  assemblyStop: { method: 'GET', path: '/vezade/assembly-exec/{id}/stop' },
  assemblyReset: { method: 'GET', path: '/vezade/assembly-exec/{id}/reset' },
  assemblyDelete: { method: 'GET', path: '/vezade/assembly-exec/delete' },

  bomTree: { method: 'GET', path: '/vezade/bom/tree/{parentSkuId}' },
});

export type MaterialOperation = keyof typeof materialRequests;

/** The request of one operation: path segments filled, GET data as the query, else the body. */
export function materialRequest(op: MaterialOperation, params?: PathParams, data?: unknown): RequestSpec {
  return operationRequest(materialRequests[op], params, data);
}

/** The item path of an operation ("…/{id}"), for the register screens' PATCH and DELETE. */
export function materialItemPath(op: MaterialOperation, id: string): string {
  return operationPath(materialRequests[op], { id });
}
