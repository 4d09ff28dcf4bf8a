// Third-party warehouse records, and the texts they are shown by.
import { useQuery } from '@tanstack/react-query';
import { sendRequest, useBlocksApi } from '../../shell/blocks';
import { warehouseRequest } from '../requests';

export interface ThirdpartySystem {
  id: string;
  name?: string;
  cname?: string;
}

export interface Credential {
  id: string;
  systemId: string;
  name?: string;
  appKey?: string;
  token?: string;
  url?: string;
}

export interface ThirdpartyWarehouse {
  id: string;
  code?: string;
  name?: string;
  country?: string;
  lastSyncedAt?: string;
}

export interface Bind {
  id: string;
  thirdpartyWarehouseId: string;
  localWarehouseId: string;
}

export const CREDENTIALS = 'thirdparty-apis';
export const TP_WAREHOUSES = 'thirdparty-warehouses';
export const BINDS = 'thirdparty-binds';
export const SYSTEMS = 'thirdparty-systems';

/** A secret shown only by its last 4 characters (nothing of a short one). */
export function maskSecret(value: unknown): string {
  const text = value == null ? '' : String(value);
  if (text === '') return '-';
  const end = text.slice(-4);
  return text.length <= 4 ? '••••' : `••••${end}`;
}

/** "{cname} ({id})", the name when there is no Chinese name. */
export function systemLabel(s: ThirdpartySystem): string {
  return `${s.cname || s.name || s.id} (${s.id})`;
}

export function credentialLabel(c: Credential): string {
  return `[${c.systemId}] ${c.name ?? ''}`.trim();
}

/** The credentials list request (shared by the list and the other tab's select). */
export const credentialsRequest = warehouseRequest('thirdpartyApiList');

function useList<T>(name: string, request: ReturnType<typeof warehouseRequest>) {
  const api = useBlocksApi();
  return useQuery({
    queryKey: [name, request],
    queryFn: async () => {
      const answer = await sendRequest(api, request);
      return (Array.isArray(answer) ? answer : []) as T[];
    },
    retry: false,
  });
}

export const useSystems = () => useList<ThirdpartySystem>(SYSTEMS, warehouseRequest('thirdpartySystems'));
export const useBinds = () => useList<Bind>(BINDS, warehouseRequest('thirdpartyBindList'));
