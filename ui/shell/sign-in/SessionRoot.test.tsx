import { useQuery, type QueryClient } from '@tanstack/react-query';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { lazy, useState, type ComponentType } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../test/i18n';
import { ACCESS_TEXTS } from './access-check';
import { SessionRoot, startSession } from './SessionRoot';
import { deferred, json } from './testing/fake-http';
import { runtimeFixture } from './testing/runtime-fixture';
import { tokenSet } from './testing/session-fixture';

// The first render of the component kit in jsdom is slow on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: false });
  vi.setSystemTime(new Date('2030-01-01T00:00:00Z'));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** A piece of the interface with state of its own. */
function Counter() {
  const [count, setCount] = useState(0);
  return <button onClick={() => setCount(count + 1)}>count {count}</button>;
}

const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const granted = json(200, { productId: 'vezade', authorized: true });

function signedInRoot(access: Response | (() => Response | Promise<Response>), initialPath = '/dashboard') {
  const fixture = runtimeFixture({ inHost: false });
  fixture.session.storeLocal(tokenSet('u1', '42'), 'demo · admin');
  fixture.http.on('GET /platform/products/vezade/access', access);
  fixture.http.on('POST /auth/logout', json(204, null));
  renderWithProviders(<SessionRoot runtime={fixture.runtime} initialPath={initialPath} />);
  return fixture;
}

describe('route gate', () => {
  it('takes a session started before it: sign-in at once once it settled, and left running on unmount', async () => {
    const { runtime } = runtimeFixture({ inHost: false });
    const started = startSession(runtime);
    const stop = vi.spyOn(started, 'stop');
    await flush();
    expect(started.isReady()).toBe(true);

    const { unmount } = renderWithProviders(<SessionRoot runtime={runtime} started={started} />);
    expect(screen.queryByText('请稍候…')).toBeNull();
    expect(screen.getByRole('button', { name: '登录' })).toBeTruthy();
    unmount();
    expect(stop).not.toHaveBeenCalled();
    started.stop();
  });

  it('sends a user who is not signed in to sign-in from any route', async () => {
    const { runtime } = runtimeFixture({ inHost: false });
    renderWithProviders(<SessionRoot runtime={runtime} initialPath="/purchase-orders" />);
    await flush();
    expect(screen.getByRole('button', { name: '登录' })).toBeTruthy();
  });

  it('counts a token 20 s past expiry as signed out, though requests would still carry it', async () => {
    const { runtime, session, http } = runtimeFixture({ inHost: false });
    session.storeLocal(tokenSet('u1', '42', { expiresAt: Date.now() - 20_000, refreshToken: '' }));
    renderWithProviders(<SessionRoot runtime={runtime} initialPath="/dashboard" />);
    await flush();
    expect(session.currentToken()).not.toBeNull();
    expect(screen.getByRole('button', { name: '登录' })).toBeTruthy();
    expect(http.count('GET /platform/products/vezade/access')).toBe(0);
  });

  it("requests the signed-in view's first data while the view's code still loads, into the user's cache", async () => {
    const fixture = runtimeFixture({ inHost: false });
    fixture.session.storeLocal(tokenSet('u1', '42'), 'demo · admin');
    fixture.http.on('GET /platform/products/vezade/access', granted);
    let loadShell!: (module: { default: ComponentType }) => void;
    const Shell = lazy(() => new Promise<{ default: ComponentType }>((resolve) => (loadShell = resolve)));
    const prefetch = vi.fn((client: QueryClient) => {
      void client.prefetchQuery({ queryKey: ['first'], queryFn: () => 'figures' });
    });
    renderWithProviders(
      <SessionRoot
        runtime={fixture.runtime}
        initialPath="/dashboard"
        shell={<Shell />}
        prefetch={prefetch}
      />,
    );
    await flush();
    expect(prefetch).toHaveBeenCalledTimes(1);

    const fetchAgain = vi.fn(() => 'fetched again');
    function FirstData() {
      const { data } = useQuery({ queryKey: ['first'], queryFn: fetchAgain, staleTime: 10_000 });
      return <p>{data ?? 'loading'}</p>;
    }
    await act(async () => loadShell({ default: FirstData }));
    await flush();
    expect(screen.getByText('figures')).toBeTruthy();
    expect(fetchAgain).not.toHaveBeenCalled();
  });

  it('shows the signed-in interface once access is confirmed, also when opened at /login', async () => {
    signedInRoot(granted, '/login');
    expect(screen.getByText('请稍候…')).toBeTruthy();
    await flush();
    expect(screen.getByTestId('display-name').textContent).toBe('demo · admin');
  });
});

describe('user change', () => {
  it('rebuilds with an empty server-state cache, so nothing cached for the previous user shows', async () => {
    const fixture = runtimeFixture({ inHost: false });
    fixture.session.storeLocal(tokenSet('u1', '42'), 'demo · admin');
    fixture.http.on('GET /platform/products/vezade/access', granted);
    function WhoAmI() {
      // Never stale: only a new cache makes it ask again.
      const who = useQuery({
        queryKey: ['who'],
        queryFn: async () => fixture.session.currentUserKey(),
        staleTime: Infinity,
      });
      return <p data-testid="who">{who.data}</p>;
    }
    renderWithProviders(
      <SessionRoot runtime={fixture.runtime} shell={<WhoAmI />} initialPath="/dashboard" />,
    );
    await flush();
    await flush();
    expect(screen.getByTestId('who').textContent).toBe('u1:42');

    await act(async () => fixture.session.storeLocal(tokenSet('u2', '42'), 'demo · buyer'));
    await flush();
    await flush();
    expect(screen.getByTestId('who').textContent).toBe('u2:42');
  });
});

describe('product access gate', () => {
  it.each([
    ['a 403', () => json(403, { message: 'no' }), ACCESS_TEXTS.denied],
    ['a 500', () => json(500, {}), ACCESS_TEXTS.unavailable],
    ['another product', () => json(200, { productId: 'other', authorized: true }), ACCESS_TEXTS.invalid],
    [
      'authorized as text',
      () => json(200, { productId: 'vezade', authorized: 'true' }),
      ACCESS_TEXTS.invalid,
    ],
  ])('refuses on %s with its text', async (_, answer, message) => {
    signedInRoot(answer);
    await flush();
    expect(screen.getByText('无法进入此应用')).toBeTruthy();
    expect(screen.getByText(message)).toBeTruthy();
  });

  it('gives up after 10 seconds with the time-out text', async () => {
    signedInRoot(() => new Promise<Response>(() => {}));
    await act(() => vi.advanceTimersByTimeAsync(9_999));
    expect(screen.getByText('正在验证应用授权')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.getByText(ACCESS_TEXTS.timeout)).toBeTruthy();
  });

  it('hides the interface behind the refusal when a periodic re-check fails, keeping its state, until "重新检查" passes', async () => {
    let answer = granted;
    const fixture = runtimeFixture({ inHost: false });
    fixture.session.storeLocal(tokenSet('u1', '42'), 'demo · admin');
    fixture.http.on('GET /platform/products/vezade/access', () => answer.clone());
    renderWithProviders(<SessionRoot runtime={fixture.runtime} initialPath="/" shell={<Counter />} />);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'count 0' }));
    answer = json(502, {});
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(screen.getByText(ACCESS_TEXTS.unavailable)).toBeTruthy();
    // Hidden and out of reach, but still there with its state.
    expect(screen.queryByRole('button', { name: 'count 1' })).toBeNull();
    expect(screen.getByText('count 1')).toBeTruthy();
    answer = granted;
    fireEvent.click(screen.getByRole('button', { name: '重新检查' }));
    await flush();
    expect(screen.queryByTestId('gate-screen')).toBeNull();
    expect(screen.getByRole('button', { name: 'count 1' })).toBeTruthy();
    expect(fixture.http.count('GET /platform/products/vezade/access')).toBe(3);
  });

  it('shows nothing of the interface before access is first confirmed', async () => {
    const answer = deferred<Response>();
    const fixture = runtimeFixture({ inHost: false });
    fixture.session.storeLocal(tokenSet('u1', '42'), 'demo · admin');
    fixture.http.on('GET /platform/products/vezade/access', () => answer.promise);
    renderWithProviders(<SessionRoot runtime={fixture.runtime} initialPath="/" shell={<Counter />} />);
    await flush();
    expect(screen.getByText('正在验证应用授权')).toBeTruthy();
    expect(screen.queryByText('count 0')).toBeNull();
    answer.resolve(json(403, {}));
    await flush();
    expect(screen.getByText('无法进入此应用')).toBeTruthy();
    expect(screen.queryByText('count 0')).toBeNull();
  });

  it('signs out from the refusal screen', async () => {
    const { navigations, session } = signedInRoot(json(403, {}));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: '退出当前账号' }));
    await flush();
    expect(session.storedTokens()).toBeNull();
    expect(navigations).toEqual(['/login']);
  });

  it('shows a failed sign-out in place of the refusal text', async () => {
    const fixture = runtimeFixture({ inHost: true });
    fixture.session.storeLocal(tokenSet('u1', '42'));
    fixture.host.put(fixture.session.storedTokens()!);
    fixture.http.on('GET /platform/products/vezade/access', json(403, {}));
    renderWithProviders(<SessionRoot runtime={fixture.runtime} initialPath="/" />);
    await flush();
    fixture.host.failNext('clear_session_credential', 'session io: read-only file system');
    fireEvent.click(screen.getByRole('button', { name: '退出当前账号' }));
    await flush();
    expect(screen.getByText('session io: read-only file system')).toBeTruthy();
    expect(fixture.navigations).toEqual([]);
  });

  it('sends the bearer token and the organisation', async () => {
    const { http } = signedInRoot(granted);
    await flush();
    const [request] = http.requests;
    expect(request.headers.authorization).toMatch(/^Bearer /);
    expect(request.headers['x-enterprise-id']).toBe('42');
  });
});
