// Stock-takings, waves, 1688 settlements and the inventory reports in Chromium against the sandbox:
// a count with a variance that survives a reload of system quantities and a failed save, completed
// into the inventory ledger; a wave stepped and advanced to completed; a settlement with an order, a
// payment and pay dates pasted from a sheet, exported as CSV; each report loaded (one after a failed
// load) and exported, the queued exports listed in the download centre.
import assert from 'node:assert/strict';
import { mkdtemp, readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { pageKit } from '../lib/page.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, spaced, until, waitForNotice } from '../lib/app.mjs';

describe('stock-takings, waves, settlements and inventory reports in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;
  let workDir;

  before(async () => {
    workDir = await mkdtemp(path.join(tmpdir(), 'velmor-stock-takings-'));
    server = await startSandbox();
    browser = await launchBrowser();
    page = await browser.newPage();
    errors = collectPageErrors(page);
    await recordNotices(page);
    await signInAt(page, server.baseUrl);
  });

  afterEach(() => dismissDialogs(page));

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const { panel, row, dialog, save, answer, api } = pageKit(() => page, { apiBase: () => server.apiBase });

  const available = async (warehouseId, skuId) => {
    const { body } = await api('GET', `/vezade/inventory/detail?warehouseId=${warehouseId}&skuId=${skuId}`);
    return body.data[0].quantity;
  };
  const button = (name, scope = panel()) =>
    scope.getByRole('button', { name: name instanceof RegExp ? name : spaced(name) });
  const failureBar = (text) => panel().getByRole('alert').filter({ hasText: text });
  const countInput = (sku) => dialog().getByRole('spinbutton', { name: `实盘数量 ${sku}` });

  it('counts with a variance that survives a reload and a failed save, then completes into the ledger', async () => {
    const created = await api('POST', '/vezade/warehouse/stock-takings', { warehouseId: 'wh-yw01', scope: 'full' });
    assert.equal(created.status, 201);
    const no = created.body.takingNo;
    const before = await available('wh-yw01', 'm-006');

    // A failed list load shows the failure with a retry, never the empty text.
    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/warehouse/stock-takings/list',
      status: 500,
    });
    await page.getByTestId('rail-search').click();
    await page.getByRole('combobox', { name: '搜索页面' }).fill('/stock-takings');
    await page.keyboard.press('Enter');
    await failureBar('load failed: 500').waitFor();
    assert.equal(await panel().getByText('暂无盘点单').count(), 0);
    await button('重试').click();
    await row(no).waitFor();

    await button('开始盘点', row(no)).click();
    await waitForNotice(page, '盘点已开始');
    await row(no, '盘点中').waitFor();

    await button('录入盘点', row(no)).click();
    await countInput('VK-1006').fill('40');
    await dialog().getByText('-4', { exact: true }).waitFor();
    await countInput('VC-1009').fill('75');
    await countInput('VC-1009').blur();
    await dialog().locator('.ant-tag-success', { hasText: '0' }).waitFor();

    // Fresh system quantities keep what was typed and are not reported as a save.
    await button('刷新', dialog()).click();
    await waitForNotice(page, '系统库存已重新载入');
    assert.equal(await countInput('VK-1006').inputValue(), '40');
    assert.equal(await page.evaluate(() => window.__notices.some((n) => n.includes('盘点数量已保存'))), false);

    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/warehouse/stock-takings/*/submit-count',
      status: 500,
      body: '盘点服务繁忙',
    });
    await save();
    await waitForNotice(page, '保存盘点失败: 500 盘点服务繁忙');
    assert.equal(await countInput('VK-1006').inputValue(), '40');
    await save();
    await waitForNotice(page, '盘点数量已保存');
    await row(no, '复核中').waitFor();

    // Counts below zero are refused by the service as well as by the grid.
    const id = created.body.id;
    const negative = await api('POST', `/vezade/warehouse/stock-takings/${id}/submit-count`, {
      items: [{ skuId: 'm-006', expectedQty: 44, countedQty: -1 }],
    });
    assert.equal(negative.status, 400);

    await button('完成盘点', row(no)).click();
    await answer('完成盘点单将调整库存', spaced('完成盘点'));
    await waitForNotice(page, '盘点已完成');
    await row(no, '已完成').waitFor();
    assert.equal(await available('wh-yw01', 'm-006'), before - 4);
    const records = await api('POST', '/vezade/warehouse/inventory-records/list', { search: no });
    assert.deepEqual(
      records.body.rows.map((r) => [r.changeType, r.changeQty]),
      [['taking_loss', -4]],
    );
  });

  it('creates a wave, steps its line and advances it to completed', async () => {
    await openPageByRoute(page, '/warehouse/wave', '波次执行');
    const box = panel().getByTestId('wave-create');
    await box.getByLabel('仓库 ID').fill('wh-sz01');
    await box.getByLabel('SKU ID').fill('m-007');
    await box.getByLabel('数量').fill('0');
    await button('创建波次', box).click();
    await until(async () => (await box.getByLabel('SKU ID').inputValue()) === '', 'the creation box to clear');
    const { body: waves } = await api('GET', '/vezade/wave');
    const wave = waves.find((w) => w.items?.[0]?.skuId === 'm-007');
    assert.equal(wave.items[0].quantity, 1);
    const card = panel().getByTestId(`wave-${wave.waveNo}`);
    await button('开始', card).click();
    await card.getByText('拣货中').waitFor();
    for (const [step, status] of [
      ['拣货', 'picked'],
      ['分拣', 'sorted'],
      ['验货', 'verified'],
      ['称重', 'shipped'],
    ]) {
      await button(step, card).click();
      await card.locator(`tbody [data-status="${status}"]`).waitFor();
    }
    assert.equal(await card.locator('tbody button').count(), 0);
    for (const stage of ['sorting', 'verifying', 'shipping', 'completed']) {
      await button('推进阶段', card).click();
      await card.locator(`.ant-card-head [data-status="${stage}"]`).waitFor();
    }
    assert.equal(await button('推进阶段', card).count(), 0);
    assert.equal(await button('开始', card).count(), 0);
  });

  it('keeps a settlement with an order, a payment and pasted pay dates, and exports quoted CSV', async () => {
    await openPageByRoute(page, '/alibaba/settlements', '1688 对账单');
    await row('velmor_buyer01').first().waitFor();
    await button(/新建对账单/).click();
    await dialog().getByLabel('账号').fill('e2e_buyer');
    await dialog().getByLabel('应付金额').fill('100');
    await save();
    await waitForNotice(page, '创建成功');
    await panel().getByRole('heading', { name: '对账单 e2e_buyer' }).waitFor();

    await button('关联订单').click();
    await dialog().getByLabel('订单号').fill('O-E2E-1');
    await dialog().getByLabel('支付金额').fill('60');
    await save();
    await waitForNotice(page, '保存成功');
    await panel().getByRole('tab', { name: '关联订单 (1)' }).waitFor();

    await panel().getByRole('tab', { name: /付款流水/ }).click();
    await button('增付款').click();
    await dialog().getByLabel('付款时间').fill('2026-05-20T14:30');
    await dialog().getByLabel('金额').fill('70');
    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/alibaba/settlements/*/pays',
      status: 500,
      body: '付款服务繁忙',
    });
    await save();
    await waitForNotice(page, '付款服务繁忙');
    assert.equal(await dialog().getByLabel('金额').inputValue(), '70');
    await save();
    await waitForNotice(page, '保存成功');
    const summary = panel().getByTestId('settlement-summary');
    await summary.getByText('30.00').waitFor();
    await panel().getByRole('row', { name: /2026-05-20 14:30/ }).waitFor();

    await button('返回').click();
    await row('e2e_buyer').waitFor();
    await button('批量回填付款日').click();
    await dialog().locator('textarea').fill('O-E2E-1\t2026-05-21\n\nMISSING-1,2026-05-21,extra\nA3,');
    await save();
    await waitForNotice(page, '更新 1 条,缺失 1 条');

    const downloading = page.waitForEvent('download');
    await button('导出 CSV').click();
    const download = await downloading;
    assert.equal(download.suggestedFilename(), '1688-settlements.csv');
    const saved = path.join(workDir, 'settlements.csv');
    await download.saveAs(saved);
    const csv = await readFile(saved, 'utf8');
    assert.ok(csv.startsWith('\uFEFF"账号","账期"'), csv.slice(0, 40));
    assert.match(csv, /"e2e_buyer","","100","70","0","2026-05-20",""/);
    await waitForNotice(page, '导出完成');
  });

  it('loads each inventory report and exports them, the queued ones into the download centre', async () => {
    await openPageByRoute(page, '/inventory/report/base', '库存基础报表');
    await panel().getByText(/个 SKU,总数量/).waitFor();
    const downloading = page.waitForEvent('download');
    await button('导出').click();
    assert.equal((await downloading).suggestedFilename(), 'inventory-value-report.xlsx');

    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/warehouse/report/unsalable/list',
      status: 500,
    });
    await openPageByRoute(page, '/inventory/report/unsalable', '滞销库存报表');
    await failureBar('load failed: 500').waitFor();
    await button('重试').click();
    await panel().getByText('从未出库').first().waitFor();
    await button('导出').click();
    await waitForNotice(page, '导出任务已提交');

    await openPageByRoute(page, '/inventory/report/turnover', '库存周转报表');
    await panel().getByText(/平均周转率/).waitFor();
    await button('导出').click();
    await waitForNotice(page, '导出任务已提交');

    await openPageByRoute(page, '/warehouse/fees', '仓储费 / SKU 运费');
    await panel().getByText(/条,合计/).waitFor();

    const { body: tasks } = await api('GET', '/vezade/download-reports');
    for (const kind of ['unsalable', 'turnover']) assert.ok(tasks.some((t) => t.ftype === kind), kind);
  });

  it('raised no page errors', () => {
    // The injected 500s are the only console errors expected.
    assert.deepEqual(
      errors.filter((e) => !/status of 500/.test(e)),
      [],
    );
  });
});
