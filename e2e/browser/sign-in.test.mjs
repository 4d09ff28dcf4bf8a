// Sign-in and session handling in Chromium against the sandbox, which serves the built interface
// from its own origin.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { answerSavePassword, until } from '../lib/app.mjs';

const DEMO = {
  company: 'demo',
  username: 'admin',
  password: process.env.VELMOR_DEMO_PASSWORD ?? 'velmor-demo',
};
const SCOPE_DENIED = '当前账号未获授权使用此应用，请联系管理员单独授权。';

async function startServer() {
  if (process.env.VELMOR_E2E_BASE_URL)
    return { baseUrl: process.env.VELMOR_E2E_BASE_URL, stop: async () => {} };
  const { startSandbox } = await import('../lib/sandbox.mjs');
  return startSandbox();
}

describe('sign-in in a browser', () => {
  let server;
  const browsers = [];

  const admin = async (method, path, body) => {
    const response = await fetch(`${server.baseUrl}/__admin${path}`, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    assert.ok(response.ok, `admin ${method} ${path}: ${response.status} ${await response.text()}`);
  };

  /** A browser with a fresh profile, as after installing the program. */
  const freshBrowser = async () => {
    const browser = await launchBrowser();
    browsers.push(browser);
    return browser;
  };

  const openLogin = async (browser) => {
    const page = await browser.newPage();
    const errors = collectPageErrors(page);
    await page.goto(`${server.baseUrl}/login`);
    await page.getByRole('button', { name: '登录', exact: true }).waitFor({ timeout: 20_000 });
    return { page, errors };
  };

  const fill = async (page, { company, username, password }) => {
    await page.locator('#login-company').fill(company);
    await page.keyboard.press('Enter');
    await page.locator('#login-username').fill(username);
    await page.locator('#login-password').fill(password);
  };

  const submit = (page) => page.getByRole('button', { name: '登录', exact: true }).click();

  const signIn = async (page, account = DEMO, { savePassword = false } = {}) => {
    await fill(page, account);
    await submit(page);
    await page.getByTestId('signed-in').waitFor({ timeout: 20_000 });
    await answerSavePassword(page, savePassword);
  };

  before(async () => {
    server = await startServer();
  });

  beforeEach(async () => {
    await admin('POST', '/reset');
    await admin('DELETE', '/faults');
  });

  after(async () => {
    for (const browser of browsers) await browser.close();
    await server?.stop();
  });

  it('signs in with the demo account and opens the signed-in interface', async () => {
    const { page, errors } = await openLogin(await freshBrowser());
    const [pageHeight, windowHeight] = await page.evaluate(() => [
      document.documentElement.scrollHeight,
      window.innerHeight,
    ]);
    assert.equal(pageHeight, windowHeight, 'the sign-in screen fits the window without a scroll bar');
    await signIn(page);
    const stored = await page.evaluate(() => ({
      displayName: sessionStorage.getItem('velmor_display_name'),
      tokens: JSON.parse(sessionStorage.getItem('velmor_tokens')),
      company: localStorage.getItem('company_name'),
      userKey: localStorage.getItem('session_user_key'),
    }));
    assert.equal(stored.displayName, 'demo · admin');
    assert.equal(stored.company, 'demo');
    assert.ok(Number.isInteger(stored.tokens.expiresAt) && stored.tokens.expiresAt > Date.now());
    assert.match(stored.userKey, /^.+:.+$/);
    assert.deepEqual(errors, []);
  });

  it("shows the service's message for a wrong password and keeps the fields", async () => {
    const answer = await fetch(`${server.baseUrl}/api/v1/auth/headless-login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        companyName: 'demo',
        username: 'admin',
        password: 'wrong',
        productId: 'vezade',
      }),
    });
    const { message } = await answer.json();
    assert.equal(answer.status, 401);

    const { page } = await openLogin(await freshBrowser());
    await fill(page, { ...DEMO, password: 'wrong' });
    await submit(page);
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.equal(await alert.textContent(), message);
    assert.equal(await page.locator('#login-company').inputValue(), 'demo');
    assert.equal(await page.locator('#login-username').inputValue(), 'admin');
    assert.equal(await page.locator('#login-password').inputValue(), 'wrong');
  });

  it('refuses a user without the product scope with the scope text', async () => {
    const { page } = await openLogin(await freshBrowser());
    await fill(page, { ...DEMO, username: 'viewer' });
    await submit(page);
    await page.getByRole('alert').waitFor();
    assert.equal(await page.getByRole('alert').textContent(), SCOPE_DENIED);
    assert.equal(await page.evaluate(() => sessionStorage.getItem('velmor_tokens')), null);
  });

  it('lets Enter do what the button does: nothing while it is disabled, one sign-in while busy', async () => {
    const { page } = await openLogin(await freshBrowser());
    await page.locator('[data-start-screen]').waitFor({ state: 'detached', timeout: 30_000 });
    const sent = [];
    let answer;
    const answered = new Promise((resolve) => (answer = resolve));
    await page.route('**/api/v1/auth/headless-login', async (route) => {
      sent.push(route.request().postDataJSON());
      await answered;
      await route.continue();
    });
    await fill(page, { ...DEMO, password: '' });
    const button = page.getByRole('button', { name: '登录', exact: true });
    assert.equal(await button.isDisabled(), true);
    await page.locator('#login-password').press('Enter');
    assert.equal(await page.getByTestId('login-error').count(), 0);
    await page.locator('#login-password').fill(DEMO.password);
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: '登录中...' }).waitFor();
    await page.keyboard.press('Enter');
    answer();
    await page.getByTestId('signed-in').waitFor({ timeout: 20_000 });
    await answerSavePassword(page, false);
    assert.equal(sent.length, 1);
  });

  it('hides the password form for a company that enforces SSO', async () => {
    const { page } = await openLogin(await freshBrowser());
    await page.locator('#login-company').fill('yunfan');
    // The check is the interface's: typed on the prerendered screen, the company waits for it.
    await page.locator('[data-start-screen]').waitFor({ state: 'detached', timeout: 30_000 });
    await page.getByTestId('sso-enforced').waitFor({ timeout: 5_000 });
    assert.equal(await page.locator('#login-password').count(), 0);
    await page.locator('#login-company').fill('demo');
    await page.locator('#login-password').waitFor({ timeout: 5_000 });
  });

  it('keeps the ten most recent companies', async () => {
    const browser = await freshBrowser();
    const { page } = await openLogin(browser);
    const older = Array.from({ length: 10 }, (_, i) => ({
      company: `公司${10 - i}`,
      username: `u${10 - i}`,
    }));
    await page.evaluate(
      (records) =>
        localStorage.setItem('velmor_login_history', JSON.stringify({ records, savedPasswords: {} })),
      older,
    );
    await page.reload();
    await page.getByRole('button', { name: '登录', exact: true }).waitFor();
    assert.equal(await page.locator('#login-company').inputValue(), '公司10');
    assert.equal(await page.locator('#login-username').inputValue(), 'u10');
    await signIn(page);
    const { records } = await page.evaluate(() => JSON.parse(localStorage.getItem('velmor_login_history')));
    assert.equal(records.length, 10);
    assert.deepEqual(records[0], { company: 'demo', username: 'admin' });
    assert.deepEqual(
      records.slice(1).map((r) => r.company),
      older.slice(0, 9).map((r) => r.company),
    );
  });

  it('offers a saved password again in the same window session, but not after a restart', async () => {
    const { page } = await openLogin(await freshBrowser());
    // The question comes in the shell's own dialog, never in a box that blocks the window.
    page.on('dialog', (dialog) => assert.fail(`a native ${dialog.type()} box: ${dialog.message()}`));
    await signIn(page, DEMO, { savePassword: true });
    await page.waitForFunction(
      () =>
        Object.keys(JSON.parse(localStorage.getItem('velmor_login_history') ?? '{}').savedPasswords ?? {})
          .length > 0,
      null,
      { timeout: 10_000 },
    );
    const history = await page.evaluate(() => localStorage.getItem('velmor_login_history'));
    assert.ok(!history.includes(DEMO.password), 'the password is stored encrypted');

    await page.getByTestId('user-menu').click();
    const reloaded = page.waitForEvent('load', { timeout: 20_000 });
    await page.getByText('退出登录', { exact: true }).click();
    await reloaded;
    await page.waitForURL('**/login');
    await page.getByText('已保存密码 · 点击清除').waitFor({ timeout: 10_000 });
    assert.equal(await page.locator('#login-password').inputValue(), DEMO.password);

    // A restart: a new browser profile that keeps only what persistent storage holds.
    const { page: restarted } = await openLogin(await freshBrowser());
    await restarted.evaluate((value) => localStorage.setItem('velmor_login_history', value), history);
    await restarted.reload();
    await restarted.getByRole('button', { name: '登录', exact: true }).waitFor();
    assert.equal(await restarted.locator('#login-company').inputValue(), 'demo');
    assert.equal(await restarted.locator('#login-username').inputValue(), 'admin');
    assert.equal(await restarted.locator('#login-password').inputValue(), '');
    assert.equal(await restarted.getByText('已保存密码 · 点击清除').count(), 0);
  });

  it('refreshes a short-lived token while the page stays open', async () => {
    await admin('PUT', '/token-ttl', { seconds: 6 });
    try {
      const { page, errors } = await openLogin(await freshBrowser());
        const refreshes = [];
      page.on('response', (response) => {
        if (response.url().endsWith('/api/v1/auth/refresh')) refreshes.push(response.status());
      });
      await signIn(page);
      const first = await page.evaluate(
        () => JSON.parse(sessionStorage.getItem('velmor_tokens')).accessToken,
      );
      const stored = () => page.evaluate(() => JSON.parse(sessionStorage.getItem('velmor_tokens')).accessToken);
      // Two refreshes answered, and the last one's token taken over.
      await until(async () => refreshes.length >= 2 && (await stored()) !== first, 'two token refreshes', 30_000);
      assert.ok(refreshes.every((status) => status === 200));
      await page.getByTestId('signed-in').waitFor({ timeout: 1_000 });
      const now = await page.evaluate(() => JSON.parse(sessionStorage.getItem('velmor_tokens')));
      assert.notEqual(now.accessToken, first);
      assert.ok(now.expiresAt > Date.now());
      assert.deepEqual(errors, []);
    } finally {
      await admin('PUT', '/token-ttl', { seconds: 3600 });
    }
  });

  it('shows the refusal screen when the access check answers 403, and "退出当前账号" signs out', async () => {
    await admin('POST', '/faults', {
      method: 'GET',
      path: '/api/v1/platform/products/vezade/access',
      status: 403,
      count: 5,
      body: { message: 'forbidden' },
    });
    const { page } = await openLogin(await freshBrowser());
    await fill(page, DEMO);
    await submit(page);
    await page.getByText('无法进入此应用').waitFor({ timeout: 20_000 });
    await page.getByText(SCOPE_DENIED).waitFor();
    // Signing out loads the sign-in page afresh; the old page may show its own sign-in form first.
    const reloaded = page.waitForEvent('load', { timeout: 20_000 });
    await page.getByRole('button', { name: '退出当前账号' }).click();
    await reloaded;
    await page.waitForURL('**/login');
    await page.getByRole('button', { name: '登录', exact: true }).waitFor({ timeout: 20_000 });
    assert.equal(await page.evaluate(() => sessionStorage.getItem('velmor_tokens')), null);
  });
});
