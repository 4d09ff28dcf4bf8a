import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { systemClock } from '../ports';
import { jwt } from '../testing/fake-host';
import { json } from '../testing/fake-http';
import { sessionFixture } from '../testing/session-fixture';
import { SSO_OUTCOMES_KEY, SsoExchanges } from './exchange';

const TICKET = 'sso-ticket-0123456789';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2030-01-01T00:00:00Z'));
});
afterEach(() => vi.useRealTimers());

/** One life of the interface in a window whose per-window storage outlives reloads. */
function life(windowStore?: ReturnType<typeof sessionFixture>['windowStore']) {
  const f = sessionFixture({ inHost: false });
  const store = windowStore ?? f.windowStore;
  const navigate = (url: string) => void f.navigations.push(url);
  const exchanges = new SsoExchanges({ ...f, clock: systemClock, windowStore: store, navigate });
  return { ...f, store, exchanges };
}

describe('SSO exchanges across a reload of the window', () => {
  it('after signing in, the reloaded interface does not exchange the used ticket again', async () => {
    const first = life();
    first.http.on(
      'POST /auth/sso/exchange',
      json(200, {
        access_token: jwt({ sub: 'u1' }),
        refresh_token: 'rt',
        expires_in: 60,
        org_id: '1',
        scopes: ['platform:admin'],
      }),
    );
    const outcome = first.exchanges.open(TICKET, '/orders', '');
    await vi.advanceTimersByTimeAsync(50);
    expect(await outcome).toEqual({ kind: 'signed-in', target: '/orders' });
    expect(first.navigations).toEqual(['/orders']);
    expect(first.store.get(SSO_OUTCOMES_KEY)).not.toContain(TICKET);

    const second = life(first.store);
    expect(second.exchanges.known(TICKET)).toBe(true);
    expect(await second.exchanges.open(TICKET, '/', '')).toEqual({
      kind: 'signed-in',
      target: '/orders',
      replayed: true,
    });
    expect(second.http.requests).toEqual([]);
    expect(second.navigations).toEqual([]);
  });

  it('shows the first failure again instead of asking the service', async () => {
    const first = life();
    first.http.on('POST /auth/sso/exchange', json(401, { message: 'used' }));
    expect(await first.exchanges.open(TICKET, '/', '')).toEqual({ kind: 'failed', message: 'used' });
    const second = life(first.store);
    expect(await second.exchanges.open(TICKET, '/', '')).toEqual({ kind: 'failed', message: 'used' });
    expect(second.http.requests).toEqual([]);
  });
});
