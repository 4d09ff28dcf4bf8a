// The dashboard (start page) in Chromium against the sandbox: the figures it shows, tiles that open
// tabs, Sync All moving the sync chips and reporting a failed sync, and the failure banner's Retry.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { signInAt, until } from '../lib/app.mjs';

const count = (n) => new Intl.NumberFormat('zh-CN').format(n);
const yuan = (n) => `¥${new Intl.NumberFormat('zh-CN', { maximumFractionDigits: 0 }).format(n)}`;

describe('dashboard in a browser', () => {
  let server;
  const browsers = [];

  before(async () => {
    server = await startSandbox();
  });

  beforeEach(async () => {
    await server.admin.reset();
  });

  after(async () => {
    for (const browser of browsers) await browser.close();
    await server?.stop();
  });

  /** Signs in on a fresh profile; answers the page and a wait for the first overview the dashboard received. */
  const openDashboard = async () => {
    const browser = await launchBrowser();
    browsers.push(browser);
    const page = await browser.newPage();
    const errors = collectPageErrors(page);
    // Recorded from the start rather than awaited with a time limit: a test that does not look at it
    // must not fail when signing in takes long on a busy machine.
    const overviews = [];
    page.on('response', (r) => r.url().endsWith('/vezade/overview') && overviews.push(r));
    await signInAt(page, server.baseUrl);
    const overview = () => until(() => overviews.length > 0, 'the first overview').then(() => overviews[0]);
    return { page, errors, overview };
  };

  const tileValue = (page, key) => page.getByTestId(`kpi-tile-${key}`).getByTestId('kpi-value').innerText();
  const chip = (page, id) => page.getByTestId(`sync-chip-${id}`);

  it("shows the sandbox's figures, and a tile opens its page as a tab", async () => {
    const { page, errors, overview } = await openDashboard();
    const answer = await (await overview()).json();
    await page.getByTestId('kpi-tile-purchase.pendingApproval').waitFor({ timeout: 20_000 });

    assert.equal(await tileValue(page, 'purchase.pendingApproval'), count(answer.kpi.purchase.pendingApproval));
    assert.equal(await tileValue(page, 'purchase.monthAmount'), yuan(answer.kpi.purchase.monthAmount));
    assert.equal(await tileValue(page, 'inventory.outOfStock'), count(answer.kpi.inventory.alerts.outOfStock));
    assert.equal(await tileValue(page, 'inventory.stockValue'), yuan(answer.kpi.inventory.stockValue));
    assert.equal(await tileValue(page, 'shipping.pendingShip'), count(answer.kpi.shipping.pendingShip));
    assert.equal(await tileValue(page, 'alibabaFba.fbaInStock'), count(answer.kpi.alibabaFba.fbaInStock));
    assert.equal(await page.getByTestId('sync-tile-alibaba').getByText(`${answer.sync.alibaba.credentialCount} 个授权账号`).count(), 1);
    // Purchase amounts and inbound stock value are drawn from the seeded records; there are no
    // shipments yet (that domain is not built), so its chart says so instead of making figures up.
    // (ECharts loads with the page and draws each chart once it has a size, so wait for both.)
    const drawn = await page
      .waitForFunction(() => document.querySelectorAll('[data-testid="trend-chart"] canvas').length === 2, undefined, {
        timeout: 20_000,
      })
      .then(() => true)
      .catch(() => false);
    assert.equal(await page.getByTestId('trend-chart').filter({ hasText: '暂无数据' }).count(), 1);
    assert.ok(drawn, 'two trend charts drawn');

    await page.getByTestId('kpi-tile-purchase.pendingApproval').click();
    await page.waitForFunction(() => document.querySelectorAll('[role="tab"]').length === 2);
    const selected = await page.getByRole('tab', { selected: true }).textContent();
    assert.notEqual(selected, '工作台');
    assert.deepEqual(errors, []);
  });

  it('Sync All moves the sync chips to "just now"', async () => {
    const { page, errors } = await openDashboard();
    await chip(page, 'fba').waitFor({ timeout: 20_000 });
    assert.equal(await chip(page, 'fba').innerText(), '从未同步');
    assert.notEqual(await chip(page, 'alibaba').innerText(), '刚刚');
    assert.equal(await chip(page, 'local').innerText(), '—');

    await page.getByTestId('sync-all').click();
    await page.waitForFunction(
      () =>
        document.querySelector('[data-testid="sync-chip-fba"]')?.textContent === '刚刚' &&
        document.querySelector('[data-testid="sync-chip-alibaba"]')?.textContent === '刚刚',
      undefined,
      { timeout: 20_000 },
    );
    assert.equal(await page.getByText('同步失败', { exact: false }).count(), 0);
    assert.deepEqual(errors, []);
  });

  it('reports one failing credential sync while the others complete', async () => {
    const { page } = await openDashboard();
    await chip(page, 'fba').waitFor({ timeout: 20_000 });
    await server.admin.injectFault({ method: 'POST', path: '*/alibaba/credentials/cred-2/sync', status: 500 });

    await page.getByTestId('sync-all').click();
    await page.getByText('同步失败：1688').waitFor({ timeout: 20_000 });
    // FBA and the other credential went through, and the overview was reloaded.
    await page.waitForFunction(
      () =>
        document.querySelector('[data-testid="sync-chip-fba"]')?.textContent === '刚刚' &&
        document.querySelector('[data-testid="sync-chip-alibaba"]')?.textContent === '刚刚',
      undefined,
      { timeout: 20_000 },
    );
    assert.equal(await page.getByText('同步失败：1688, FBA').count(), 0);
  });

  it('shows the failure banner on a 500 and Retry recovers; figures stay during a failed reload', async () => {
    await server.admin.injectFault({ method: 'GET', path: '*/vezade/overview', status: 500, body: { message: '服务繁忙' } });
    const { page } = await openDashboard();
    const banner = page.getByTestId('overview-error');
    await banner.waitFor({ timeout: 20_000 });
    assert.match(await banner.innerText(), /加载失败: 500 .*服务繁忙/);
    assert.equal(await page.getByTestId('kpi-purchase').count(), 0);

    await banner.getByRole('button', { name: /重\s?试/ }).click();
    await page.getByTestId('kpi-purchase').waitFor({ timeout: 20_000 });
    await banner.waitFor({ state: 'detached' });

    await server.admin.injectFault({ method: 'GET', path: '*/vezade/overview', status: 500 });
    await page.getByRole('button', { name: /刷\s?新/ }).click();
    await banner.waitFor({ timeout: 20_000 });
    assert.equal(await page.getByTestId('kpi-purchase').count(), 1);
    await banner.getByRole('button', { name: /重\s?试/ }).click();
    await banner.waitFor({ state: 'detached', timeout: 20_000 });
  });
});
