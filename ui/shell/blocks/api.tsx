import { createContext, useContext, type ReactNode } from 'react';
import { ApiError, apiRequest, readList, withQuery, type QueryValue, type RequestSpec } from '../api';
import { parseJson } from '../api/errors';

export { withQuery, type QueryValue };

/**
 * What the blocks need from the service access layer: the raw request (answers the HTTP response
 * unchanged; the caller checks the status). Tests and previews swap it through `BlocksApiProvider`.
 */
export interface BlocksApi {
  request(path: string, init?: RequestInit): Promise<Response>;
}

export const defaultBlocksApi: BlocksApi = {
  request: (path, init) => apiRequest(path, init),
};

const BlocksApiContext = createContext<BlocksApi>(defaultBlocksApi);

export function BlocksApiProvider({ api, children }: { api: BlocksApi; children: ReactNode }) {
  return <BlocksApiContext.Provider value={api}>{children}</BlocksApiContext.Provider>;
}

export function useBlocksApi(): BlocksApi {
  return useContext(BlocksApiContext);
}

/** A list answer: a bare array, else its `rows`, else its `data`, else nothing. */
export const listItems = readList;

/** A failed raw request: an `ApiError` with the status and the answer text. */
export class RequestFailure extends ApiError {
  constructor(status: number, bodyText: string, path = '', statusText = '') {
    super(status, path, bodyText, statusText, parseJson(bodyText));
    this.name = 'RequestFailure';
  }
}

export type { RequestSpec };

/**
 * "{{status}}" and "{{body}}" of a failure text: the status and the service's message (never the raw
 * answer); any other failure gives its message as the status.
 */
export function failureParts(error: unknown): { status: string; body: string } {
  if (error instanceof ApiError) return { status: String(error.status), body: error.serviceMessage };
  return { status: errorText(error), body: '' };
}

/** Sends a request and answers the parsed body (or null); a failure status raises `RequestFailure`. */
export async function sendRequest(api: BlocksApi, request: RequestSpec): Promise<unknown> {
  const init: RequestInit = { method: request.method ?? 'GET' };
  if (request.body !== undefined) {
    init.body = request.body instanceof FormData ? request.body : JSON.stringify(request.body);
  }
  const res = await api.request(withQuery(request.path, request.query), init);
  const text = await res.text().catch(() => '');
  if (!res.ok) throw new RequestFailure(res.status, text, request.path, res.statusText);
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
