// The inventory screens in Chromium against the sandbox: current inventory with its page sums, the
// operations form moving stock from quality check to available, an empty quantity refused before
// sending, a failed reload keeping its rows, and the business page's two inventory tabs.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { installBridge, openPageByRoute, signInAt, spaced, tabPanel } from '../lib/app.mjs';

/** "12,345" → 12345; "—" → 0. */
const number = (text) => {
  const n = Number(text.replace(/[,\s]/g, ''));
  return Number.isFinite(n) ? n : 0;
};

describe('inventory screens in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;
  const operationRequests = [];

  before(async () => {
    server = await startSandbox();
    browser = await launchBrowser();
    page = await browser.newPage();
    errors = collectPageErrors(page);
    page.on('request', (req) => {
      if (/\/vezade\/inventory\/(receive|qc|adjust)/.test(req.url())) operationRequests.push(req.url());
    });
    await page.addInitScript(installBridge, server.baseUrl);
    await signInAt(page, server.baseUrl);
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const panel = () => tabPanel(page);
  const rows = () => panel().locator('.ant-table-tbody tr.ant-table-row');
  const row = (...texts) => texts.reduce((loc, text) => loc.filter({ hasText: text }), rows());
  const toast = (text) => page.locator('[aria-live="polite"] > [data-kind]', { hasText: text }).first();

  const openPage = (route, title) => openPageByRoute(page, route, title);
  const choose = async (select, search, label = search) => {
    await select.click();
    await select.fill(search);
    await page
      .locator('.ant-select-dropdown:not(.ant-select-dropdown-hidden) .ant-select-item-option', { hasText: label })
      .first()
      .click();
  };

  /** The cells of a current-inventory row by column title. */
  const headers = ['仓库', 'SKU', '名称', '计划数', '在途', '调拨在途', '待检', '占用', '可用', '次品', '库存总数'];
  const cells = async (locator) => {
    const texts = await locator.locator('td').allInnerTexts();
    return Object.fromEntries(headers.map((h, i) => [h, texts[i]]));
  };
  const pageSums = async () => {
    const all = await Promise.all((await rows().all()).map(cells));
    return {
      count: all.length,
      available: all.reduce((s, c) => s + number(c['可用']), 0),
      onHand: all.reduce((s, c) => s + number(c['库存总数']), 0),
    };
  };
  const summary = async () => {
    const text = await panel().getByTestId('report-summary').innerText();
    return {
      total: number(/共 ([\d,]+) 条/.exec(text)[1]),
      available: number(/可用合计 ([\d,]+)/.exec(text)[1]),
      onHand: number(/库存总数 ([\d,]+)/.exec(text)[1]),
    };
  };

  it('shows the seeded ledger with sums over the current page only', async () => {
    await openPage('/inventory/current', '当前库存');
    await row('深圳龙华自营仓', 'VM-1001').waitFor();
    const first = await summary();
    assert.ok(first.total > 50, `seeded rows: ${first.total}`);
    const firstPage = await pageSums();
    assert.equal(firstPage.count, 50);
    assert.equal(first.available, firstPage.available);
    assert.equal(first.onHand, firstPage.onHand);

    await panel().locator('.ant-pagination-item-2').click();
    await panel().locator('.ant-pagination-item-2.ant-pagination-item-active').waitFor();
    await page.waitForFunction(() => document.querySelectorAll('[role="tabpanel"] .ant-table-tbody tr.ant-table-row').length < 50);
    const second = await summary();
    const secondPage = await pageSums();
    assert.equal(secondPage.count, first.total - 50);
    assert.equal(second.available, secondPage.available);
    assert.notEqual(second.available, first.available);
  });

  it('quality check moves stock from pending check to available', async () => {
    await openPage('/inventory/current', '当前库存');
    await panel().getByRole('textbox', { name: '搜索 SKU / 名称 / 卖家SKU' }).fill('VM-1001');
    await panel().getByRole('button', { name: spaced('查询') }).click();
    const target = row('深圳龙华自营仓', 'VM-1001');
    await rows().first().waitFor();
    const before = await cells(target);
    assert.ok(number(before['待检']) >= 3, `pending check: ${before['待检']}`);

    await openPage('/inventory/ops', '库存操作');
    await panel().getByRole('button', { name: spaced('质检') }).click();
    await choose(panel().locator('#ops-warehouse'), '深圳', '深圳龙华自营仓');
    await choose(panel().locator('#ops-sku'), 'VM-1001');
    await panel().locator('#ops-quantity').fill('3');
    await panel().getByRole('button', { name: spaced('提交') }).click();
    await toast('操作成功').waitFor();
    assert.equal(await panel().locator('#ops-quantity').inputValue(), '');

    await openPage('/inventory/current', '当前库存');
    await panel().getByRole('button', { name: spaced('刷新') }).click();
    await page.waitForFunction(
      ([pending]) =>
        [...document.querySelectorAll('[role="tabpanel"] .ant-table-tbody tr.ant-table-row')].some(
          (tr) => tr.innerText.includes('深圳龙华自营仓') && tr.querySelectorAll('td')[6]?.innerText === pending,
        ),
      [String(number(before['待检']) - 3)],
    );
    const after = await cells(target);
    assert.equal(number(after['待检']), number(before['待检']) - 3);
    assert.equal(number(after['可用']), number(before['可用']) + 3);
    assert.equal(number(after['库存总数']), number(before['库存总数']));
  });

  it('refuses a receipt without a quantity before sending anything and keeps the form', async () => {
    await openPage('/inventory/ops', '库存操作');
    await panel().getByRole('button', { name: spaced('收货入库') }).click();
    // Warehouse and SKU stay from the previous operation.
    await panel().locator('#ops-reason').fill('到货');
    const sent = operationRequests.length;
    await panel().getByRole('button', { name: spaced('提交') }).click();
    await toast('请填写数量').waitFor();
    assert.equal(operationRequests.length, sent);
    assert.equal(await panel().locator('#ops-reason').inputValue(), '到货');

    // An empty target of an adjustment would zero the stock: refused too.
    await panel().getByRole('button', { name: spaced('调整单') }).click();
    await panel().getByRole('button', { name: spaced('提交') }).click();
    await toast('请填写目标可用数').waitFor();
    assert.equal(operationRequests.length, sent);
  });

  it('a failed reload keeps the rows and shows the red bar', async () => {
    await openPage('/inventory/current', '当前库存');
    await rows().first().waitFor();
    const shown = await rows().count();
    await server.admin.injectFault({ method: 'GET', path: '*/vezade/inventory/detail', status: 500 });
    await panel().getByRole('button', { name: spaced('刷新') }).click();
    await panel().locator('.ant-alert-error', { hasText: '加载失败: 500' }).waitFor();
    assert.equal(await rows().count(), shown);
    // The next good load clears the bar.
    await panel().getByRole('button', { name: spaced('刷新') }).click();
    await panel().locator('.ant-alert-error').waitFor({ state: 'detached' });
  });

  it('the business page shows Amazon snapshots and the warehouse inventory', async () => {
    await page.evaluate(
      (links) => window.__fireHostEvent('deep-link://new-url', JSON.stringify(links)),
      ['velmor-supply://business?view=inventory'],
    );
    const business = page.getByTestId('business-page').filter({ visible: true });
    await business.waitFor({ timeout: 10_000 });
    await business.locator('.ant-table-tbody tr.ant-table-row', { hasText: 'AMZ-VM-1001' }).first().waitFor();
    assert.ok((await business.locator('.ant-table-tbody tr.ant-table-row').count()) >= 4);

    await business.getByText('企业仓库库存', { exact: true }).click();
    const warehouse = business.getByTestId('business-warehouse-inventory');
    await warehouse.getByText(/企业仓库库存与 Amazon 快照分别管理/).waitFor();
    await warehouse.getByTestId('current-inventory').getByRole('heading', { name: '当前库存' }).waitFor();
    await warehouse.locator('.ant-table-tbody tr.ant-table-row', { hasText: 'VM-1001' }).first().waitFor();
    assert.match(await warehouse.getByTestId('report-summary').innerText(), /共 \d+ 条/);
  });

  it('every read-only inventory screen shows its derived rows', async () => {
    const screens = [
      ['/inventory/age', '库龄报表', '深圳龙华自营仓'],
      ['/inventory/replenish-dashboard', '补货看板', '低库存'],
      ['/inventory/compare', '多源库存对比', 'VM-1001'],
      ['/inventory/record', '库存流水', '深圳龙华自营仓'],
      ['/inventory/daily', '每日库存', '深圳龙华自营仓'], // names and codes, not ids
      ['/inventory/alerts', '库存预警', 'low_stock'],
      ['/inventory/restock', '补货建议', 'VM-'],
    ];
    for (const [route, title, text] of screens) {
      await openPage(route, title);
      await rows().filter({ hasText: text }).first().waitFor({ timeout: 10_000 });
    }
    // The quality check of the earlier test is the newest record.
    await openPage('/inventory/record', '库存流水');
    const newest = await rows().first().innerText();
    assert.match(newest, /VM-1001/);
    assert.match(newest, /\+3/);
  });

  it('left no errors in the page', () => {
    assert.deepEqual(
      errors.filter((e) => !e.includes('status of 500')),
      [],
    );
  });
});
