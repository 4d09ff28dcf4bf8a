import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser, recordCatalogueRequests } from '../lib/browser.mjs';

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
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  it('shows the loading text, then mounts with the catalogues of the stored language only', async () => {
    const page = await browser.newPage();
    const errors = collectPageErrors(page);
    const requested = recordCatalogueRequests(page);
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
    await page.close();
  });
});
