import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../api';
import { sessionRuntime } from './runtime';
import { jwt } from './testing/fake-host';
import { json } from './testing/fake-http';
import { tokenSet } from './testing/session-fixture';

afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
  localStorage.clear();
});

describe('the session behind the request layer', () => {
  it('sends the current token and organisation, and refreshes once on a 401 before failing', async () => {
    const { session } = sessionRuntime();
    session.storeLocal(tokenSet('u1', '42', { refreshToken: 'rt-1' }));
    const fresh = jwt({ sub: 'u1', v: 2 });
    const seen: { url: string; auth: string | null; org: string | null }[] = [];
    vi.stubGlobal(
      'fetch',
      vi.fn(async (url: string, init: RequestInit) => {
        const headers = new Headers(init.headers);
        seen.push({ url, auth: headers.get('Authorization'), org: headers.get('X-Enterprise-Id') });
        if (url.endsWith('/auth/refresh'))
          return json(200, { access_token: fresh, refresh_token: 'rt-2', expires_in: 600 });
        return headers.get('Authorization') === `Bearer ${fresh}`
          ? json(200, { rows: [] })
          : json(401, { message: 'expired' });
      }),
    );
    await expect(apiClient.get('/vezade/purchase-orders')).resolves.toEqual({ rows: [] });
    expect(seen.map((s) => s.url.replace(/^.*\/api\/v1/, ''))).toEqual([
      '/vezade/purchase-orders',
      '/auth/refresh',
      '/vezade/purchase-orders',
    ]);
    expect(seen[2]).toMatchObject({ auth: `Bearer ${fresh}`, org: '42' });
  });

  it('lets the 401 stand when the refresh fails', async () => {
    const { session } = sessionRuntime();
    session.storeLocal(tokenSet('u1', '42'));
    vi.stubGlobal(
      'fetch',
      vi.fn(async (url: string) =>
        url.endsWith('/auth/refresh') ? json(503, {}) : json(401, { message: 'expired' }),
      ),
    );
    await expect(apiClient.get('/vezade/x')).rejects.toMatchObject({ status: 401 });
    expect(vi.mocked(fetch)).toHaveBeenCalledTimes(2);
  });
});
