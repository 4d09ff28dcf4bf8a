import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { collectPageErrors, launchSharedBrowser, recordCatalogueRequests } from '../lib/browser.mjs';

const DEMO_PASSWORD = process.env.VELMOR_DEMO_PASSWORD ?? 'velmor-demo';

const NAMESPACES = [
  'auth',
  'nav',
  'vezade-alibaba',
  'vezade-common',
  'vezade-dashboard',
  'vezade-material',
  'vezade-purchase',
  'vezade-ship',
  'vezade-warehouse',
];
const cataloguesOf = (lng) => NAMESPACES.map((ns) => `/locales/${lng}/${ns}.json`);

// VELMOR_E2E_BASE_URL points the test at an interface that is already served (for example a dev
// server); otherwise it starts the sandbox, which serves the built interface from its own origin.
async function startServer() {
  if (process.env.VELMOR_E2E_BASE_URL)
    return { baseUrl: process.env.VELMOR_E2E_BASE_URL, stop: async () => {} };
  const { startSandbox } = await import('../lib/sandbox.mjs');
  return startSandbox();
}

describe('interface start-up in a browser', () => {
  let server;
  let browser;

  before(async () => {
    server = await startServer();
    // One browser; every test opens a fresh profile of its own (a context), closed with the browser.
    browser = await launchSharedBrowser();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  it('shows the loading text, then mounts with the catalogues of the stored language only', async () => {
    const page = await (await browser.newContext()).newPage();
    const errors = collectPageErrors(page);
    const requested = recordCatalogueRequests(page);
    // A device that has signed in before: its sign-in form is filled in, so the page cannot draw it
    // before its script has run and shows the loading screen.
    await page.addInitScript(() =>
      localStorage.setItem(
        'velmor_login_history',
        JSON.stringify({ records: [{ company: 'demo', username: 'admin' }], savedPasswords: {} }),
      ),
    );
    // Catalogues answer slowly so the loading screen is there to be seen.
    await page.route('**/locales/**', async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 600));
      await route.continue();
    });

    await page.goto(server.baseUrl);
    const loading = page.getByText('加载中...', { exact: true });
    await loading.waitFor({ state: 'visible', timeout: 10_000 });
    const colours = await loading.evaluate((el) => {
      const style = getComputedStyle(el);
      return [style.backgroundColor, style.color];
    });
    assert.deepEqual(colours, ['rgb(10, 31, 18)', 'rgb(255, 255, 255)']);

    await loading.waitFor({ state: 'detached', timeout: 20_000 });
    await page.getByText('供应链管理平台').first().waitFor({ timeout: 10_000 });
    assert.equal(await page.evaluate(() => localStorage.getItem('velmor_vezade_lang')), 'zh-CN');
    assert.deepEqual([...new Set(requested)].sort(), cataloguesOf('zh-CN'));

    // English stored: only the English catalogues are fetched and their texts show.
    await page.evaluate(() => localStorage.setItem('velmor_vezade_lang', 'en-US'));
    requested.length = 0;
    await page.unroute('**/locales/**');
    await page.reload();
    await page.getByText('Vezade Chain Management').first().waitFor({ timeout: 20_000 });
    assert.deepEqual([...new Set(requested)].sort(), cataloguesOf('en-US'));
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  it('shows the sign-in form once its catalogues are in, before the interface, which takes it over as it was left', async () => {
    // A device that has never signed in.
    const page = await (await browser.newContext()).newPage();
    const errors = collectPageErrors(page);
    const requested = recordCatalogueRequests(page);
    const hold = async (pattern) => {
      let release;
      const held = new Promise((resolve) => (release = resolve));
      await page.route(pattern, async (route) => {
        await held;
        await route.continue();
      });
      return release;
    };
    const releaseCatalogues = await hold('**/locales/**');
    const releaseInterface = await hold('**/assets/index-*.js');

    await page.goto(server.baseUrl);
    const loading = page.getByText('加载中...', { exact: true });
    await loading.waitFor({ state: 'visible', timeout: 10_000 });
    const startScreen = page.locator('[data-start-screen]');
    assert.equal(await startScreen.count(), 0);

    releaseCatalogues();
    await startScreen.waitFor({ state: 'visible', timeout: 10_000 });
    assert.equal(await loading.count(), 0);
    assert.equal(await page.locator('#login-company').getAttribute('placeholder'), '请输入公司名称');
    const layout = () =>
      page.evaluate(() =>
        ['login-company', 'login-username', 'login-password'].map((id) => {
          const { x, y, width, height } = document.getElementById(id).getBoundingClientRect();
          return { id, x, y, width, height };
        }),
      );
    const before = await layout();

    await page.locator('#login-company').fill('demo');
    await page.getByRole('button', { name: '显示密码' }).click();
    await page.locator('#login-username').pressSequentially('adm');
    releaseInterface();
    await startScreen.waitFor({ state: 'detached', timeout: 20_000 });

    // The same form in the same place, with what was typed, the caret where it was, and the
    // button pressed before the interface was there pressed now.
    assert.deepEqual(await layout(), before);
    assert.equal(await page.locator('#login-company').inputValue(), 'demo');
    assert.equal(await page.locator('#login-username').inputValue(), 'adm');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'login-username');
    assert.equal(await page.locator('#login-password').getAttribute('type'), 'text');
    await page.locator('#login-username').pressSequentially('in');
    await page.locator('#login-password').fill('velmor-demo');
    assert.equal(await page.getByRole('button', { name: '登录', exact: true }).isEnabled(), true);
    // The nine catalogues were requested once, by the page's start, and not again by the interface.
    assert.deepEqual([...requested].sort(), cataloguesOf('zh-CN'));
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  /** A fresh device's page whose interface script is held back until `release` is called. */
  const heldInterface = async ({ language } = {}) => {
    const page = await (await browser.newContext()).newPage();
    if (language) await page.addInitScript((lng) => localStorage.setItem('velmor_vezade_lang', lng), language);
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route('**/assets/index-*.js', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(server.baseUrl);
    await page.locator('[data-start-screen] #login-company').waitFor({ timeout: 20_000 });
    return { page, release };
  };

  it('shows the English sign-in screen in English only, before and after the take-over', async () => {
    const { page, release } = await heldInterface({ language: 'en-US' });
    const errors = collectPageErrors(page);
    // Every text a user sees or hears: shown text, names, titles and placeholders; a logo's mark
    // (hidden from assistive technology) is no text.
    const chineseTexts = () =>
      page.evaluate(() => {
        const han = /\p{Script=Han}/u;
        const found = [];
        for (const el of document.querySelectorAll('#root *')) {
          if (el.closest('[aria-hidden="true"]') || el.tagName === 'STYLE') continue;
          const own = [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent);
          for (const text of [...own, ...['aria-label', 'title', 'placeholder'].map((a) => el.getAttribute(a))]) {
            if (text && han.test(text)) found.push(text.trim());
          }
        }
        return found;
      });
    assert.equal(await page.locator('#login-company').getAttribute('placeholder'), 'Enter company name');
    assert.deepEqual(await chineseTexts(), []);
    release();
    await page.locator('[data-start-screen]').waitFor({ state: 'detached', timeout: 20_000 });
    await page.getByRole('button', { name: 'Sign in', exact: true }).waitFor();
    await page.getByRole('button', { name: 'Show password' }).click();
    await page.getByRole('button', { name: 'Hide password' }).waitFor();
    assert.deepEqual(await chineseTexts(), []);
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  for (const [how, send] of [
    ['Enter in the password field', (page) => page.keyboard.press('Enter')],
    ['a click on the button', (page) => page.getByRole('button', { name: '登录', exact: true }).click()],
  ]) {
    it(`signs in with what was typed and ${how} before the interface took over`, async () => {
      const { page, release } = await heldInterface();
      const errors = collectPageErrors(page);
      // Typed as a quick user types, moving on with Enter; the password pasted.
      await page.locator('#login-company').click();
      await page.keyboard.type('demo');
      await page.keyboard.press('Enter');
      await page.keyboard.type('admin');
      await page.keyboard.press('Enter');
      await page.keyboard.insertText(DEMO_PASSWORD);
      await send(page);
      assert.equal(await page.locator('[data-start-screen]').count(), 1, 'still the prerendered screen');
      release();
      await page.getByRole('tablist').waitFor({ timeout: 30_000 });
      assert.deepEqual(errors, []);
      await page.context().close();
    });
  }
});
