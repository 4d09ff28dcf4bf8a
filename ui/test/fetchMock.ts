import { vi } from 'vitest';

/** One request as the page sent it. */
export interface SentRequest {
  url: string;
  method: string;
  headers: Headers;
  body: unknown;
  credentials: RequestCredentials | undefined;
}

export type FetchHandler = (request: SentRequest) => Response | Promise<Response>;

export interface FetchMock {
  calls: SentRequest[];
  urls(): string[];
}

/** Replaces `fetch` for the current test; undo with `vi.unstubAllGlobals()` (or `restoreMocks`). */
export function mockFetch(handler: FetchHandler): FetchMock {
  const calls: SentRequest[] = [];
  const fake = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const request: SentRequest = {
      url: typeof input === 'string' ? input : input instanceof URL ? input.href : input.url,
      method: (init.method ?? 'GET').toUpperCase(),
      headers: new Headers(init.headers),
      body: init.body,
      credentials: init.credentials,
    };
    calls.push(request);
    return handler(request);
  });
  vi.stubGlobal('fetch', fake);
  return { calls, urls: () => calls.map((c) => c.url) };
}

export function jsonResponse(body: unknown, init: ResponseInit = {}): Response {
  return new Response(JSON.stringify(body), {
    status: 200,
    ...init,
    headers: { 'Content-Type': 'application/json', ...(init.headers as Record<string, string>) },
  });
}

export function textResponse(body: string, status = 200, statusText = ''): Response {
  return new Response(body === '' ? null : body, { status, statusText });
}
