// Request tables: each domain names its service operations once (method and path template) and every
// page, picker and test reads paths from there.
import { encodePathSegment, type QueryParams } from './query';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

/** One service operation: method and path; "{name}" segments are filled per call. */
export interface Operation {
  method: HttpMethod;
  path: string;
}

/** A request ready to send: method, path (segments filled), query and body. */
export interface RequestSpec {
  method?: string;
  path: string;
  query?: QueryParams;
  /** Sent as JSON (a FormData goes as it is). */
  body?: unknown;
}

/** Declares a request table; the value is the table itself, typed by its operation names. */
export function defineRequests<T extends Record<string, Operation>>(table: T): Readonly<T> {
  return Object.freeze(table);
}

export type PathParams = Record<string, string | number>;

/** The operation's path with its "{name}" segments filled, each value encoded as one segment. */
export function operationPath(op: Operation, params: PathParams = {}): string {
  return op.path.replace(/\{(\w+)\}/g, (_, name: string) => {
    const value = params[name];
    if (value === undefined || value === '') throw new Error(`missing path parameter ${name} of ${op.path}`);
    return encodePathSegment(value);
  });
}

/**
 * The request of one call: GET and DELETE carry `data` as the query, the others as the body (a POST
 * without data sends `{}`).
 */
export function operationRequest(op: Operation, params?: PathParams, data?: unknown): RequestSpec {
  const path = operationPath(op, params);
  if (op.method === 'GET' || op.method === 'DELETE') {
    return data === undefined
      ? { method: op.method, path }
      : { method: op.method, path, query: data as QueryParams };
  }
  return { method: op.method, path, body: data ?? (op.method === 'POST' ? {} : undefined) };
}
