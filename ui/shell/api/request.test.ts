import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../test/fakeHost';
import { jsonResponse, mockFetch, textResponse, type SentRequest } from '../../test/fetchMock';
import { ApiError } from './errors';
import { configureApi, resetApiConfig } from './providers';
import { apiClient, apiRequest, userApiClient } from './request';

const NOW = Date.UTC(2025, 0, 10, 8, 0, 0);
const origin = () => window.location.origin;

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
  configureApi({
    tokenProvider: () => ({ accessToken: 'tok', expiresAt: NOW + 60_000 }),
    orgProvider: () => 'org-7',
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  resetApiConfig();
  delete window.__VELMOR_HOST__;
});

interface Case {
  name: string;
  setup?: () => void;
  path?: string;
  options?: Parameters<typeof apiClient>[1];
  respond?: () => Response;
  check: (outcome: { value?: unknown; error?: unknown; sent: SentRequest }) => void;
}

const cases: Case[] = [
  {
    name: '204 resolves with nothing',
    options: { method: 'DELETE' },
    respond: () => new Response(null, { status: 204 }),
    check: ({ value, error }) => {
      expect(error).toBeUndefined();
      expect(value).toBeUndefined();
    },
  },
  {
    name: '200 answers the parsed JSON',
    respond: () => jsonResponse({ rows: [1, 2] }),
    check: ({ value }) => expect(value).toEqual({ rows: [1, 2] }),
  },
  {
    name: '400 with a JSON message raises ApiError carrying the body',
    path: '/vezade/items',
    respond: () => jsonResponse({ message: 'name taken' }, { status: 400 }),
    check: ({ error }) => {
      expect(error).toBeInstanceOf(ApiError);
      const e = error as ApiError;
      expect(e.message).toBe('400 name taken');
      expect(e.detail).toBe('API 400 /vezade/items: {"message":"name taken"}');
      expect(e.status).toBe(400);
      expect((e.responseBody as { message: string }).message).toBe('name taken');
    },
  },
  {
    name: '500 with an empty body names the status text',
    path: '/vezade/items',
    respond: () => textResponse('', 500, 'Internal Server Error'),
    check: ({ error }) => {
      expect((error as ApiError).message).toBe('500 Internal Server Error');
      expect((error as ApiError).responseBody).toBeUndefined();
    },
  },
  {
    name: 'a non-JSON error body is quoted and has no parsed body',
    path: '/x',
    respond: () => textResponse('gateway down', 502, 'Bad Gateway'),
    check: ({ error }) => {
      expect((error as ApiError).message).toBe('502 gateway down');
      expect((error as ApiError).responseBody).toBeUndefined();
    },
  },
  {
    name: 'a multipart body goes without a content type from the client',
    options: { method: 'POST', body: new FormData() },
    check: ({ sent }) => {
      expect(sent.headers.has('Content-Type')).toBe(false);
      expect(sent.body).toBeInstanceOf(FormData);
    },
  },
  {
    name: 'a JSON string body is labelled application/json',
    options: { method: 'POST', body: '{"a":1}' },
    check: ({ sent }) => {
      expect(sent.headers.get('Content-Type')).toBe('application/json');
      expect(sent.body).toBe('{"a":1}');
    },
  },
  {
    name: 'an object body is serialised',
    options: { method: 'PATCH', body: { qty: 3, note: null } },
    check: ({ sent }) => {
      expect(sent.body).toBe('{"qty":3,"note":null}');
      expect(sent.headers.get('Content-Type')).toBe('application/json');
    },
  },
  {
    name: "the caller's content type is kept",
    options: { method: 'POST', body: 'a=1', headers: { 'Content-Type': 'text/plain' } },
    check: ({ sent }) => expect(sent.headers.get('Content-Type')).toBe('text/plain'),
  },
  {
    name: 'no body, no content type',
    check: ({ sent }) => expect(sent.headers.has('Content-Type')).toBe(false),
  },
  {
    name: 'a relative path goes under the REST base with the session and cookies',
    path: '/vezade/purchase-orders/1/approve',
    check: ({ sent }) => {
      expect(sent.url).toBe(`${origin()}/api/v1/vezade/purchase-orders/1/approve`);
      expect(sent.headers.get('Authorization')).toBe('Bearer tok');
      expect(sent.headers.get('X-Enterprise-Id')).toBe('org-7');
      expect(sent.credentials).toBe('include');
    },
  },
  {
    name: 'a token 20 s past expiry is still sent',
    setup: () => configureApi({ tokenProvider: () => ({ accessToken: 'old', expiresAt: NOW - 20_000 }) }),
    check: ({ sent }) => expect(sent.headers.get('Authorization')).toBe('Bearer old'),
  },
  {
    name: 'a token 40 s past expiry is not sent',
    setup: () => configureApi({ tokenProvider: () => ({ accessToken: 'old', expiresAt: NOW - 40_000 }) }),
    check: ({ sent }) => {
      expect(sent.headers.has('Authorization')).toBe(false);
      expect(sent.headers.get('X-Enterprise-Id')).toBe('org-7');
    },
  },
  {
    name: 'a token exactly 30 s past expiry counts as none',
    setup: () => configureApi({ tokenProvider: () => ({ accessToken: 'old', expiresAt: NOW - 30_000 }) }),
    check: ({ sent }) => expect(sent.headers.has('Authorization')).toBe(false),
  },
  {
    name: 'a throwing token provider does not block the request',
    setup: () =>
      configureApi({
        tokenProvider: () => {
          throw new Error('storage gone');
        },
      }),
    check: ({ sent, error }) => {
      expect(error).toBeUndefined();
      expect(sent.headers.has('Authorization')).toBe(false);
      expect(sent.headers.get('X-Enterprise-Id')).toBe('org-7');
    },
  },
  {
    name: 'a rejecting organisation provider does not block the request',
    setup: () => configureApi({ orgProvider: () => Promise.reject(new Error('no org')) }),
    check: ({ sent, error }) => {
      expect(error).toBeUndefined();
      expect(sent.headers.has('X-Enterprise-Id')).toBe(false);
      expect(sent.headers.get('Authorization')).toBe('Bearer tok');
    },
  },
  {
    name: 'an absolute path to another origin is not prefixed and gets no session',
    path: 'https://files.example.net/report.xlsx',
    check: ({ sent }) => {
      expect(sent.url).toBe('https://files.example.net/report.xlsx');
      expect(sent.headers.has('Authorization')).toBe(false);
      expect(sent.headers.has('X-Enterprise-Id')).toBe(false);
      expect(sent.credentials).toBe('omit');
    },
  },
  {
    name: 'an absolute path on the service origin keeps its URL and the session',
    path: `${window.location.origin}/api/v2/special`,
    check: ({ sent }) => {
      expect(sent.url).toBe(`${origin()}/api/v2/special`);
      expect(sent.headers.get('Authorization')).toBe('Bearer tok');
      expect(sent.credentials).toBe('include');
    },
  },
  {
    name: 'inside the host the REST base is the origin the host provides',
    setup: () => installFakeHost({}, { serviceOrigin: 'https://svc.example.com/' }),
    path: '/users/me',
    check: ({ sent }) => expect(sent.url).toBe('https://svc.example.com/api/v1/users/me'),
  },
];

describe('apiClient', () => {
  it.each(cases)('$name', async ({ setup, path = '/p', options, respond, check }) => {
    setup?.();
    const fetchMock = mockFetch(() => (respond ? respond() : jsonResponse({})));
    let value: unknown;
    let error: unknown;
    try {
      value = await apiClient(path, options);
    } catch (err) {
      error = err;
    }
    expect(fetchMock.calls).toHaveLength(1);
    check({ value, error, sent: fetchMock.calls[0] });
  });

  it('rejects with the platform error on a network failure', async () => {
    vi.stubGlobal('fetch', () => Promise.reject(new TypeError('Failed to fetch')));
    await expect(apiClient('/p')).rejects.toThrow('Failed to fetch');
  });

  it('raises with the status text when the error body cannot be read', async () => {
    const broken = new Response('x', { status: 503, statusText: 'Service Unavailable' });
    vi.spyOn(broken, 'text').mockRejectedValue(new Error('stream broke'));
    mockFetch(() => broken);
    await expect(apiClient('/p')).rejects.toThrow('503 Service Unavailable');
  });

  it('has method helpers that send the body', async () => {
    const fetchMock = mockFetch(() => jsonResponse({ id: '1' }));
    await expect(apiClient.post('/vezade/items', { name: 'a' })).resolves.toEqual({ id: '1' });
    expect(fetchMock.calls[0]).toMatchObject({ method: 'POST', body: '{"name":"a"}' });
  });
});

describe('userApiClient', () => {
  it('sends the bearer token without the organisation', async () => {
    const fetchMock = mockFetch(() => jsonResponse({ count: 2 }));
    await userApiClient('/notifications/unread-count');
    const { headers } = fetchMock.calls[0];
    expect(headers.get('Authorization')).toBe('Bearer tok');
    expect(headers.has('X-Enterprise-Id')).toBe(false);
  });
});

describe('apiRequest', () => {
  it('returns failure responses unchanged', async () => {
    mockFetch(() => textResponse('nope', 403, 'Forbidden'));
    const response = await apiRequest('/vezade/x');
    expect(response.status).toBe(403);
    expect(await response.text()).toBe('nope');
  });
});
