import { apiErrorFromResponse } from './errors';
import { isAbsoluteUrl, isServiceUrl, restBase } from './origin';
import { currentAccessToken, currentOrgId, recoverFromUnauthorized } from './providers';

/** Request options of both request functions. A plain object or array body is sent as JSON. */
export interface ApiRequestOptions extends Omit<RequestInit, 'body' | 'headers' | 'credentials'> {
  headers?: HeadersInit;
  body?: unknown;
}

export type RawApiRequest = (path: string, options?: ApiRequestOptions) => Promise<Response>;

export interface ApiClient {
  <T = unknown>(path: string, options?: ApiRequestOptions): Promise<T>;
  get<T = unknown>(path: string, options?: ApiRequestOptions): Promise<T>;
  post<T = unknown>(path: string, body?: unknown, options?: ApiRequestOptions): Promise<T>;
  put<T = unknown>(path: string, body?: unknown, options?: ApiRequestOptions): Promise<T>;
  patch<T = unknown>(path: string, body?: unknown, options?: ApiRequestOptions): Promise<T>;
  delete<T = unknown>(path: string, options?: ApiRequestOptions): Promise<T>;
  /** The raw request with the same addressing and headers; status handling is the caller's. */
  raw: RawApiRequest;
}

interface ClientConfig {
  /** Whether `X-Enterprise-Id` is sent; user-level endpoints leave it out. */
  withOrg: boolean;
}

function isPassThroughBody(body: unknown): body is BodyInit {
  return (
    typeof body === 'string' ||
    body instanceof FormData ||
    body instanceof Blob ||
    body instanceof URLSearchParams ||
    body instanceof ArrayBuffer ||
    ArrayBuffer.isView(body) ||
    (typeof ReadableStream !== 'undefined' && body instanceof ReadableStream)
  );
}

function encodeBody(body: unknown): BodyInit | undefined {
  if (body === undefined || body === null) return undefined;
  return isPassThroughBody(body) ? body : JSON.stringify(body);
}

/** Absolute "http…" paths stay as they are; everything else lives under the REST base. */
export function resolveApiUrl(path: string): { url: string; toService: boolean } {
  if (isAbsoluteUrl(path)) return { url: path, toService: isServiceUrl(path) };
  return { url: restBase() + path, toService: true };
}

async function prepare(
  path: string,
  options: ApiRequestOptions,
  config: ClientConfig,
): Promise<[string, RequestInit]> {
  const { url, toService } = resolveApiUrl(path);
  const headers = new Headers(options.headers);
  // The session only ever goes to the service: an absolute address elsewhere gets neither the
  // bearer token nor the organisation nor cookies.
  if (toService) {
    const [token, org] = await Promise.all([
      currentAccessToken(),
      config.withOrg ? currentOrgId() : Promise.resolve(undefined),
    ]);
    if (token && !headers.has('Authorization')) headers.set('Authorization', `Bearer ${token}`);
    if (org && !headers.has('X-Enterprise-Id')) headers.set('X-Enterprise-Id', org);
  }
  const body = encodeBody(options.body);
  if (body !== undefined && !(body instanceof FormData) && !headers.has('Content-Type')) {
    headers.set('Content-Type', 'application/json');
  }
  return [url, { ...options, headers, body, credentials: toService ? 'include' : 'omit' }];
}

export function createRawApiRequest(config: ClientConfig): RawApiRequest {
  return async (path, options = {}) => {
    const [url, init] = await prepare(path, options, config);
    const response = await fetch(url, init);
    // An expired or revoked token: the session refreshes once and the request goes out again with
    // the new token. A streamed body can't be sent twice, so that answer stands.
    const resendable = !(typeof ReadableStream !== 'undefined' && options.body instanceof ReadableStream);
    if (response.status !== 401 || init.credentials !== 'include' || !resendable) return response;
    if (!(await recoverFromUnauthorized())) return response;
    const [retryUrl, retryInit] = await prepare(path, options, config);
    return fetch(retryUrl, retryInit);
  };
}

async function parseAnswer<T>(response: Response): Promise<T> {
  if (response.status === 204) return undefined as T;
  const text = await response.text();
  return (text ? JSON.parse(text) : undefined) as T;
}

export function createApiClient(config: ClientConfig): ApiClient {
  const raw = createRawApiRequest(config);
  const call = async <T>(path: string, options: ApiRequestOptions = {}): Promise<T> => {
    const response = await raw(path, options);
    if (!response.ok) throw await apiErrorFromResponse(path, response);
    return parseAnswer<T>(response);
  };
  const client = call as ApiClient;
  client.get = (path, options) => call(path, { ...options, method: 'GET' });
  client.post = (path, body, options) => call(path, { ...options, method: 'POST', body });
  client.put = (path, body, options) => call(path, { ...options, method: 'PUT', body });
  client.patch = (path, body, options) => call(path, { ...options, method: 'PATCH', body });
  client.delete = (path, options) => call(path, { ...options, method: 'DELETE' });
  client.raw = raw;
  return client;
}

/** The client of every page: bearer token and selected organisation. */
export const apiClient: ApiClient = createApiClient({ withOrg: true });
/** The client of user-level endpoints (notifications, profile): bearer token only. */
export const userApiClient: ApiClient = createApiClient({ withOrg: false });
/** The raw API request: same addressing and headers, the response unchanged. */
export const apiRequest: RawApiRequest = apiClient.raw;
export const userApiRequest: RawApiRequest = userApiClient.raw;
