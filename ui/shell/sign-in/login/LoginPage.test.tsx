import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../test/i18n';
import { DialogHost } from '../../blocks/dialogs';
import { SessionRoot } from '../SessionRoot';
import { SignedInPlaceholder } from '../SignedInPlaceholder';
import { KEYS } from '../storage';
import { SCOPE_DENIED_TEXT } from '../tokens';
import { jwt } from '../testing/fake-host';
import { json } from '../testing/fake-http';
import { runtimeFixture } from '../testing/runtime-fixture';
import { readHistory, recordSignIn, savePassword } from './history';

// The first render of the component kit in jsdom is slow on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

// The company list's dropdown measures itself; jsdom has no layout to observe.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2030-01-01T00:00:00Z'));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const field = (id: string) => document.getElementById(id) as HTMLInputElement;
const type = (id: string, value: string) => fireEvent.change(field(id), { target: { value } });

function loginAnswer(scopes = ['launcher:vezade:read']) {
  return json(200, {
    access_token: jwt({ sub: 'u1' }),
    refresh_token: 'rt-1',
    expires_in: 3600,
    org_id: '42',
    scopes,
  });
}

/** A shell that serves the kit's dialogs, as the navigation shell does. */
const shellWithDialogs = (
  <>
    <SignedInPlaceholder />
    <DialogHost />
  </>
);

function renderLogin(
  setup?: (f: ReturnType<typeof runtimeFixture>) => void | Promise<void>,
  { inHost = true, shell }: { inHost?: boolean; shell?: ReactNode } = {},
) {
  const fixture = runtimeFixture({ inHost });
  fixture.http.on(
    'GET /platform/products/vezade/access',
    json(200, { productId: 'vezade', authorized: true }),
  );
  fixture.http.on('GET /auth/sso/enforce-status', json(200, { enforced: false }));
  return (async () => {
    await setup?.(fixture);
    renderWithProviders(<SessionRoot runtime={fixture.runtime} initialPath="/login" shell={shell} />);
    await flush();
    return fixture;
  })();
}

async function fillAndSubmit(company: string, username: string, password: string) {
  type('login-company', company);
  type('login-username', username);
  type('login-password', password);
  fireEvent.click(screen.getByRole('button', { name: '登录' }));
  await flush();
}

describe('password sign-in', () => {
  it('sends trimmed names and the password as typed, stores, publishes and opens the shell', async () => {
    const native = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const f = await renderLogin(undefined, { shell: shellWithDialogs });
    f.http.on('POST /auth/headless-login', loginAnswer());
    await fillAndSubmit(' demo ', ' admin ', ' pw ');
    // The shell's own dialog asks; its module loads on demand.
    const question = await vi.waitFor(() => screen.getByRole('dialog'), { timeout: 20_000 });
    expect(question.textContent).toContain('是否保存密码到本设备？');
    fireEvent.click(within(question).getByRole('button', { name: /确\s*认/ }));
    await vi.waitFor(() => expect(readHistory(f.persistentStore).savedPasswords).not.toEqual({}), {
      timeout: 5_000,
    });
    expect(native).not.toHaveBeenCalled();
    expect(f.http.requests.find((r) => r.path === '/auth/headless-login')?.body).toEqual({
      companyName: 'demo',
      username: 'admin',
      password: ' pw ',
      productId: 'vezade',
    });
    expect(f.host.session?.userKey).toBe('u1:42');
    expect(f.host.calls.find((c) => c.command === 'save_cli_config')?.args).toEqual({
      apiBase: 'https://svc.test',
      token: f.session.storedTokens()?.accessToken,
    });
    expect(f.persistentStore.get(KEYS.companyName)).toBe('demo');
    expect(readHistory(f.persistentStore).records).toEqual([{ company: 'demo', username: 'admin' }]);
    expect(screen.getByTestId('display-name').textContent).toBe('demo · admin');
    expect(Object.keys(readHistory(f.persistentStore).savedPasswords)).toEqual(['demo::admin']);
  });

  it.each([
    ["the service's message", json(401, { message: '用户名或密码错误' }), '用户名或密码错误'],
    ['the fixed text without one', json(500, 'oops'), '登录失败，请检查公司名称、用户名和密码'],
    ['the scope text', loginAnswer(['launcher:other:read']), SCOPE_DENIED_TEXT],
  ])('shows %s and keeps the fields', async (_, answer, message) => {
    const f = await renderLogin();
    f.http.on('POST /auth/headless-login', answer);
    await fillAndSubmit('demo', 'admin', 'wrong');
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect([
      field('login-company').value,
      field('login-username').value,
      field('login-password').value,
    ]).toEqual(['demo', 'admin', 'wrong']);
    expect(f.session.storedTokens()).toBeNull();
  });

  it('refuses a password of spaces without asking the service', async () => {
    const f = await renderLogin();
    await fillAndSubmit('demo', 'admin', '   ');
    expect(screen.getByRole('alert').textContent).toBe('请填写完整信息');
    expect(f.http.count('POST /auth/headless-login')).toBe(0);
  });

  it('rolls back and shows the host error when the session cannot be published', async () => {
    const f = await renderLogin();
    f.http.on('POST /auth/headless-login', loginAnswer());
    f.host.failNext(
      'write_session_credential',
      'session lock busy',
      'session lock busy',
      'session lock busy',
    );
    await fillAndSubmit('demo', 'admin', 'pw');
    await act(() => vi.advanceTimersByTimeAsync(300));
    expect(screen.getByRole('alert').textContent).toBe('session lock busy');
    expect(f.session.storedTokens()).toBeNull();
    expect(field('login-password').value).toBe('pw');
    expect(readHistory(f.persistentStore).records).toEqual([]);
  });
});

describe('SSO enforcement', () => {
  it('asks 600 ms after the company stops changing and hides the password form when enforced', async () => {
    const f = await renderLogin();
    f.http.on('GET /auth/sso/enforce-status', json(200, { enforced: true, provider: 'feishu' }));
    type('login-company', 'ss');
    await act(() => vi.advanceTimersByTimeAsync(300));
    type('login-company', ' sso-corp ');
    await act(() => vi.advanceTimersByTimeAsync(599));
    expect(f.http.count('GET /auth/sso/enforce-status')).toBe(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(f.http.requests.at(-1)?.path).toBe('/auth/sso/enforce-status?company=sso-corp');
    expect(screen.getByTestId('sso-enforced')).toBeTruthy();
    expect(document.getElementById('login-password')).toBeNull();
  });

  it('leaves the password form when the check fails', async () => {
    const f = await renderLogin();
    f.http.on('GET /auth/sso/enforce-status', json(500, {}));
    type('login-company', 'acme');
    await act(() => vi.advanceTimersByTimeAsync(600));
    expect(f.http.count('GET /auth/sso/enforce-status')).toBe(1);
    expect(field('login-password')).toBeTruthy();
  });
});

describe('history and saved passwords', () => {
  it('opens with the latest company, its user and its saved password; the hint forgets it', async () => {
    const f = await renderLogin(async ({ persistentStore, windowStore }) => {
      recordSignIn(persistentStore, 'older', 'x');
      recordSignIn(persistentStore, 'acme', 'alice');
      await savePassword(persistentStore, windowStore, 'acme', 'alice', 'secret');
    });
    // The saved password is decrypted off the page's thread: a loaded machine takes more than a tick.
    await vi.waitFor(
      () =>
        expect([
          field('login-company').value,
          field('login-username').value,
          field('login-password').value,
        ]).toEqual(['acme', 'alice', 'secret']),
      { timeout: 20_000 },
    );
    fireEvent.click(screen.getByText('已保存密码 · 点击清除'));
    expect(field('login-password').value).toBe('');
    expect(readHistory(f.persistentStore).savedPasswords).toEqual({});
  });

  it('switching company takes its recorded user; deleting the current company empties the fields', async () => {
    const f = await renderLogin(({ persistentStore }) => {
      recordSignIn(persistentStore, 'older', 'x');
      recordSignIn(persistentStore, 'acme', 'alice');
    });
    type('login-company', 'older');
    expect(field('login-username').value).toBe('x');
    fireEvent.focus(field('login-company'));
    await flush();
    const inList = screen
      .getAllByRole('button', { name: '删除 older 的登录历史' })
      .find((button) => button.closest('.ant-select-item-option'));
    fireEvent.click(inList!);
    expect(field('login-company').value).toBe('');
    expect(field('login-username').value).toBe('');
    expect(readHistory(f.persistentStore).records).toEqual([{ company: 'acme', username: 'alice' }]);
  });

  it('clears the history and the window key', async () => {
    const f = await renderLogin(async ({ persistentStore, windowStore }) => {
      recordSignIn(persistentStore, 'acme', 'alice');
      await savePassword(persistentStore, windowStore, 'acme', 'alice', 'secret');
    });
    fireEvent.click(screen.getByRole('button', { name: '清除本设备登录历史' }));
    expect(f.persistentStore.get(KEYS.loginHistory)).toBeNull();
    expect(f.windowStore.get(KEYS.encryptionKey)).toBeNull();
    expect(field('login-company').value).toBe('');
  });
});

describe('SSO providers', () => {
  it('in a browser need a company, then send the whole page to the provider and disable the others', async () => {
    const f = await renderLogin(undefined, { inHost: false });
    fireEvent.click(screen.getByRole('button', { name: '使用钉钉登录' }));
    expect(screen.getByRole('alert').textContent).toBe('请先输入公司名称,再使用第三方账号登录');
    type('login-company', ' acme ');
    fireEvent.click(screen.getByRole('button', { name: '使用钉钉登录' }));
    expect(f.navigations).toEqual([
      `https://svc.test/api/v1/auth/sso/dingtalk/authorize?returnTo=${encodeURIComponent(window.location.origin)}&slug=acme&app=vezade`,
    ]);
    expect(screen.queryByRole('alert')).toBeNull();
    expect((screen.getByRole('button', { name: '使用飞书登录' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('in the desktop host open the provider in the system browser, returning to the desktop link', async () => {
    const f = await renderLogin();
    const opened: unknown[] = [];
    const invoke = f.host.invoke.bind(f.host);
    f.host.invoke = async (command, args) => {
      if (command !== 'open_external') return invoke(command, args);
      opened.push(args?.url);
      if (opened.length > 1) throw 'cannot open the browser';
      return null;
    };
    type('login-company', 'acme');
    fireEvent.click(screen.getByRole('button', { name: '使用飞书登录' }));
    await flush();
    expect(opened).toEqual([
      `https://svc.test/api/v1/auth/sso/feishu/authorize?returnTo=${encodeURIComponent('velmor-supply://sso/result')}&slug=acme&app=vezade`,
    ]);
    expect(f.navigations).toEqual([]);
    // The window stays, so the buttons are free again; a failing opener says why.
    expect((screen.getByRole('button', { name: '使用钉钉登录' }) as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: '使用钉钉登录' }));
    await flush();
    expect(screen.getByRole('alert').textContent).toBe('cannot open the browser');
  });
});
