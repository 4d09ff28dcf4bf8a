import { createContext, useContext, type ReactNode } from 'react';

/**
 * What the blocks need from the service access layer: the raw request (answers the HTTP response
 * unchanged; the caller checks the status). The shell supplies the real one through
 * `BlocksApiProvider`; the default speaks to the REST base of the current origin.
 */
export interface BlocksApi {
  request(path: string, init?: RequestInit): Promise<Response>;
}

const REST_BASE = '/api/v1';

export const defaultBlocksApi: BlocksApi = {
  request(path, init) {
    const url = path.startsWith('http') ? path : REST_BASE + path;
    const headers = new Headers(init?.headers);
    if (init?.body != null && !(init.body instanceof FormData) && !headers.has('Content-Type')) {
      headers.set('Content-Type', 'application/json');
    }
    return fetch(url, { credentials: 'include', ...init, headers });
  },
};

const BlocksApiContext = createContext<BlocksApi>(defaultBlocksApi);

export function BlocksApiProvider({ api, children }: { api: BlocksApi; children: ReactNode }) {
  return <BlocksApiContext.Provider value={api}>{children}</BlocksApiContext.Provider>;
}

export function useBlocksApi(): BlocksApi {
  return useContext(BlocksApiContext);
}

/** A list answer: a bare array, else its `rows`, else its `data`, else nothing. */
export function listItems<T = Record<string, unknown>>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer as T[];
  if (answer && typeof answer === 'object') {
    const { rows, data } = answer as { rows?: unknown; data?: unknown };
    if (Array.isArray(rows)) return rows as T[];
    if (Array.isArray(data)) return data as T[];
  }
  return [];
}

export type QueryValue = string | number | boolean | null | undefined;

/** Appends the non-empty parameters as a URL-encoded query, joined with "&" when the path has one. */
export function withQuery(path: string, params?: Record<string, QueryValue>): string {
  if (!params) return path;
  const parts = Object.entries(params)
    .filter(([, v]) => v !== undefined && v !== null && v !== '')
    .map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(String(v))}`);
  if (parts.length === 0) return path;
  return path + (path.includes('?') ? '&' : '?') + parts.join('&');
}

/** A failed raw request: the status and the answer text, for the page's own failure text. */
export class RequestFailure extends Error {
  constructor(
    readonly status: number,
    readonly bodyText: string,
  ) {
    super(bodyText ? `${status} ${bodyText}` : String(status));
    this.name = 'RequestFailure';
  }
}

export interface RequestSpec {
  method?: string;
  path: string;
  query?: Record<string, QueryValue>;
  /** Sent as JSON (a FormData goes as it is). */
  body?: unknown;
}

/** Sends a request and answers the parsed body (or null); a failure status raises `RequestFailure`. */
export async function sendRequest(api: BlocksApi, spec: RequestSpec): Promise<unknown> {
  const init: RequestInit = { method: spec.method ?? 'GET' };
  if (spec.body !== undefined) {
    init.body = spec.body instanceof FormData ? spec.body : JSON.stringify(spec.body);
  }
  const res = await api.request(withQuery(spec.path, spec.query), init);
  const text = await res.text().catch(() => '');
  if (!res.ok) throw new RequestFailure(res.status, text);
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

/** The message of any thrown value, for error notices. */
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}
