// What the 1688 pages share: their texts, the account list and select, sync results, and opening
// 1688's own pages outside the window.
import { useCallback } from 'react';
import { Select } from 'antd';
import { useQuery } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { isServiceUrl } from '../shell/api';
import { isInHost, openExternal } from '../shell/host';
import { errorText, listItems, sendRequest, toast, useBlocksApi, type RequestSpec } from '../shell/blocks';
import { alibabaRequest } from './requests';

export type TextVars = Record<string, string | number | undefined>;

/** Texts of the "vezade-alibaba" catalogue, each with the default shown when the key is missing. */
export function useAlibabaText() {
  const { t } = useTranslation('vezade-alibaba');
  return useCallback(
    (key: string, defaultValue: string, vars?: TextVars) => t(key, { defaultValue, ...vars }),
    [t],
  );
}
export type AlibabaText = ReturnType<typeof useAlibabaText>;

/** Sends one request of the table through the kit (a failure raises with status and message). */
export function useSend() {
  const api = useBlocksApi();
  return useCallback((request: RequestSpec) => sendRequest(api, request), [api]);
}

export interface Credential {
  id: string;
  accountId?: string;
  accountName?: string;
  mode?: string;
  tokenExpiresAt?: string | null;
  lastSyncedAt?: string | null;
  status?: string;
}

export const CREDENTIALS_LIST = 'alibaba-credentials';

export const credentialLabel = (c: Credential) => c.accountName || c.accountId || c.id;

/** The enterprise's 1688 accounts for the account selects; a failed load leaves them empty. */
export function useCredentials() {
  const send = useSend();
  const query = useQuery({
    queryKey: [CREDENTIALS_LIST, 'options'],
    queryFn: async () => listItems<Credential>(await send(alibabaRequest('credentialList'))),
    retry: false,
  });
  return { credentials: query.data ?? [], settled: !query.isPending };
}

export function AccountSelect({
  value,
  onChange,
  credentials,
  placeholder,
  id,
  width = 220,
}: {
  value: string | undefined;
  onChange: (id: string) => void;
  credentials: readonly Credential[];
  placeholder: string;
  id?: string;
  width?: number | string;
}) {
  // The chosen account's name is the service's data (it may be Chinese in any language).
  return (
    <span data-data-value style={{ display: 'inline-block', width }}>
      <Select
        id={id}
        allowClear
        aria-label={placeholder}
        placeholder={placeholder}
        style={{ width: '100%' }}
        value={value || undefined}
        options={credentials.map((c) => ({ value: c.id, label: credentialLabel(c) }))}
        onChange={(v: string | undefined) => onChange(v ?? '')}
      />
    </span>
  );
}

/** The counts of a sync answer; absent ones are 0. */
export function syncCounts(answer: unknown) {
  const a = (answer ?? {}) as { mode?: unknown; totalFetched?: unknown; inserted?: unknown };
  return {
    mode: a.mode == null ? '' : String(a.mode),
    fetched: Number(a.totalFetched ?? 0) || 0,
    inserted: Number(a.inserted ?? 0) || 0,
  };
}

/** Keeps the rows holding `search` (trimmed, any case) in one of `fields`. */
export function searchRows<T extends object>(rows: T[], search: unknown, fields: (keyof T)[]): T[] {
  const needle = typeof search === 'string' ? search.trim().toLowerCase() : '';
  if (!needle) return rows;
  return rows.filter((r) =>
    fields.some((f) =>
      String(r[f] ?? '')
        .toLowerCase()
        .includes(needle),
    ),
  );
}

// 1688's own sites; configurable for a build that points elsewhere.
const TRADE_ORIGIN =
  (import.meta.env.VITE_ALIBABA_TRADE_ORIGIN as string | undefined) || 'https://trade.1688.com';
const OFFER_ORIGIN =
  (import.meta.env.VITE_ALIBABA_OFFER_ORIGIN as string | undefined) || 'https://detail.1688.com';

export const orderPageUrl = (orderId: string) =>
  `${TRADE_ORIGIN}/order/new_step_order_detail.htm?orderId=${encodeURIComponent(orderId)}`;
export const offerPageUrl = (offerId: string) => `${OFFER_ORIGIN}/offer/${encodeURIComponent(offerId)}.html`;

/**
 * Whether an address may be opened outside: https only, since authorisation codes and order data
 * travel on these pages; plain http is allowed for the service's own pages (the local sandbox).
 */
export function isOpenableUrl(url: string): boolean {
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'https:' || (parsed.protocol === 'http:' && isServiceUrl(url));
  } catch {
    return false;
  }
}

/** Opens a web page outside the application window; false when the address is refused. */
export function openOutside(url: string, refused: string): boolean {
  if (!isOpenableUrl(url)) {
    toast.error(refused);
    return false;
  }
  if (isInHost()) openExternal(url).catch((error: unknown) => toast.error(errorText(error)));
  else window.open(url, '_blank', 'noopener,noreferrer');
  return true;
}

export const MONO = { fontFamily: 'ui-monospace, SFMono-Regular, Menlo, Consolas, monospace' };
