import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../test/i18n';
import { SessionRoot } from '../SessionRoot';
import { jwt } from '../testing/fake-host';
import { json } from '../testing/fake-http';
import { runtimeFixture } from '../testing/runtime-fixture';
import { SCOPE_DENIED_TEXT } from '../tokens';
import { ERROR_REASONS, errorTextOf } from './result-query';
import { ssoServices } from './services';

// The first render of the component kit in jsdom is slow on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2030-01-01T00:00:00Z'));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const flush = () => act(() => vi.advanceTimersByTimeAsync(0));

function exchangeAnswer(overrides: Record<string, unknown> = {}) {
  return {
    access_token: jwt({ sub: 'u1' }),
    refresh_token: 'rt-1',
    expires_in: 3600,
    org_id: '42',
    scopes: ['launcher:vezade:read'],
    email: 'admin@demo.test',
    ...overrides,
  };
}

async function openResult(
  query: string,
  exchange?: Response | (() => Response | Promise<Response>),
  { inHost = false } = {},
) {
  const fixture = runtimeFixture({ inHost });
  fixture.http.on(
    'GET /platform/products/vezade/access',
    json(200, { productId: 'vezade', authorized: true }),
  );
  if (exchange) fixture.http.on('POST /auth/sso/exchange', exchange);
  renderWithProviders(<SessionRoot runtime={fixture.runtime} initialPath={`/sso/result${query}`} />);
  await flush();
  return fixture;
}

describe('SSO result page without a ticket', () => {
  it('shows the general failure for no query, with the way back to sign-in', async () => {
    const f = await openResult('');
    expect(screen.getByRole('alert').textContent).toBe('SSO 登录失败');
    fireEvent.click(screen.getByRole('button', { name: '返回登录' }));
    expect(f.navigations).toEqual(['/login']);
  });

  it.each(ERROR_REASONS)('shows the text of %s and the e-mail', async (reason) => {
    await openResult(`?ok=0&reason=${reason}&email=a%40b.test`);
    expect(screen.getByRole('alert').textContent).toBe(errorTextOf(reason).text);
    expect(screen.getByTestId('sso-email').textContent).toBe('a@b.test');
  });

  it('counts ok without a ticket as a failure of its reason', async () => {
    await openResult('?ok=1&reason=no_email');
    expect(screen.getByRole('alert').textContent).toBe(errorTextOf('no_email').text);
    expect(screen.queryByTestId('sso-email')).toBeNull();
  });

  it('shows a linked account as a success whose way back stays inside the interface', async () => {
    await openResult('?ok=1&reason=linked&returnTo=https%3A%2F%2Fevil.test%2F');
    expect(screen.getByRole('status').textContent).toBe('飞书绑定成功');
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '返回' }));
    await flush();
    // "/" while signed out is the sign-in page.
    expect(screen.getByRole('button', { name: '登录' })).toBeTruthy();
  });
});

describe('SSO ticket exchange', () => {
  it('signs in, publishes, and 50 ms later leaves for the in-app return path', async () => {
    const f = await openResult('?ok=1&ticket=S1&returnTo=%2Forders', json(200, exchangeAnswer()), {
      inHost: true,
    });
    expect(f.http.requests.find((r) => r.path === '/auth/sso/exchange')?.body).toEqual({
      ticket: 'S1',
      productId: 'vezade',
    });
    expect(f.session.isSignedIn()).toBe(true);
    expect(f.session.displayName()).toBe('admin@demo.test');
    expect(f.host.writes()).toHaveLength(1);
    expect(f.session.storedTokens()!.expiresAt).toBe(Date.now() + 3_600_000);
    expect(f.navigations).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(50));
    expect(f.navigations).toEqual(['/orders']);
  });

  it.each([
    ['an answer naming the enterprise', '?ok=1&ticket=S1&returnTo=%2Forders', { enterprise_id: '1001' }],
    ['a return address on another site', '?ok=1&ticket=S1&returnTo=https%3A%2F%2Fevil.test%2F', {}],
    ['a protocol-relative return', '?ok=1&ticket=S1&returnTo=%2F%2Fevil.test', {}],
    ['no return path', '?ok=1&ticket=S1', {}],
  ])('goes to "/" for %s', async (_, query, extra) => {
    const f = await openResult(query, json(200, exchangeAnswer(extra)));
    await act(() => vi.advanceTimersByTimeAsync(50));
    expect(f.navigations).toEqual(['/']);
  });

  it('shows the processing text while the service answers', async () => {
    await openResult('?ok=1&ticket=S1', () => new Promise<Response>(() => {}));
    expect(screen.getByRole('status').textContent).toBe('正在完成 SSO 登录...');
  });

  it.each([
    [
      "the service's message",
      () => json(401, { message: 'SSO 票据无效、已过期或已使用' }),
      'SSO 票据无效、已过期或已使用',
    ],
    ['the status without one', () => new Response('oops', { status: 502 }), 'HTTP 502'],
    ['the network error', () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch'],
    [
      'the scope rule',
      () => json(200, exchangeAnswer({ scopes: ['launcher:portal:read'] })),
      SCOPE_DENIED_TEXT,
    ],
  ])('on failure shows %s with the e-mail, signed out', async (_, answer, message) => {
    const f = await openResult('?ok=1&ticket=S1&email=a%40b.test', answer);
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect(screen.getByTestId('sso-email').textContent).toBe('a@b.test');
    expect(f.session.storedTokens()).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(f.navigations).toEqual([]);
  });

  it('shows the host error when the session cannot be published, and stays signed out', async () => {
    const f = runtimeFixture({ inHost: true });
    f.http.on('POST /auth/sso/exchange', json(200, exchangeAnswer()));
    f.host.failNext('write_session_credential', 'session io: disk full');
    renderWithProviders(<SessionRoot runtime={f.runtime} initialPath="/sso/result?ok=1&ticket=S1" />);
    await flush();
    await flush();
    expect(screen.getByRole('alert').textContent).toBe('session io: disk full');
    expect(f.session.storedTokens()).toBeNull();
  });

  it('exchanges a ticket opened twice only once, showing the first outcome again', async () => {
    const f = await openResult('?ok=1&ticket=S1', json(401, { message: 'used' }));
    expect(screen.getByRole('alert').textContent).toBe('used');
    const { routes } = ssoServices(f.runtime);
    await act(async () => routes.open('/sso/result?ok=0&reason=left'));
    expect(screen.getByRole('alert').textContent).toBe(errorTextOf('left').text);
    await act(async () => routes.open('/sso/result?ok=1&ticket=S1'));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe('used');
    expect(f.http.count('POST /auth/sso/exchange')).toBe(1);
  });
});

describe('SSO results from the desktop host', () => {
  it('opens a result the host queued before the interface started, and one it announces later', async () => {
    const f = runtimeFixture({ inHost: true });
    const queued = ['ok=0&reason=left&email=a%40b.test'];
    const invoke = f.host.invoke.bind(f.host);
    f.host.invoke = async (command, args) =>
      command === 'take_pending_sso_results'
        ? queued.splice(0)
        : command === 'take_pending_launcher_handoffs'
          ? []
          : invoke(command, args);
    renderWithProviders(<SessionRoot runtime={f.runtime} initialPath="/login" />);
    await flush();
    await flush();
    expect(screen.getByRole('alert').textContent).toBe(errorTextOf('left').text);
    expect(screen.getByTestId('sso-email').textContent).toBe('a@b.test');

    await act(async () => f.host.emit('sso-result', 'ok=0&reason=no_company'));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe(errorTextOf('no_company').text);
  });
});
