import type { HttpPort } from '../ports';

export const REST_BASE = 'https://svc.test/api/v1';

export interface RecordedRequest {
  method: string;
  path: string;
  headers: Record<string, string>;
  body: unknown;
}

type Handler = (request: RecordedRequest) => Response | Promise<Response>;

export function json(status: number, body: unknown): Response {
  const text = status === 204 ? null : JSON.stringify(body);
  return new Response(text, { status, headers: { 'Content-Type': 'application/json' } });
}

/** Answers requests from a table of "METHOD /path" handlers; unknown paths answer 404. */
export class FakeHttp implements HttpPort {
  readonly restBase = REST_BASE;
  requests: RecordedRequest[] = [];
  handlers = new Map<string, Handler>();

  on(route: string, handler: Handler | Response): this {
    this.handlers.set(route, typeof handler === 'function' ? handler : () => handler.clone());
    return this;
  }

  count(route: string): number {
    return this.requests.filter((r) => `${r.method} ${r.path.split('?')[0]}` === route).length;
  }

  fetch = async (url: string, init: RequestInit): Promise<Response> => {
    const method = (init.method ?? 'GET').toUpperCase();
    const path = url.startsWith(REST_BASE) ? url.slice(REST_BASE.length) : url;
    const headers = Object.fromEntries(new Headers(init.headers).entries());
    const body = typeof init.body === 'string' ? JSON.parse(init.body) : init.body;
    const request = { method, path, headers, body };
    this.requests.push(request);
    const handler = this.handlers.get(`${method} ${path.split('?')[0]}`);
    if (init.signal?.aborted) throw new DOMException('aborted', 'AbortError');
    const answer = handler ? handler(request) : json(404, { message: 'not found' });
    if (!init.signal) return answer;
    return Promise.race([
      answer,
      new Promise<Response>((_, reject) =>
        init.signal!.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
      ),
    ]);
  };
}

/** A promise whose settlement the test decides. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
