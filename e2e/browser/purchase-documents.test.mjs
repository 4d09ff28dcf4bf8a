// Purchase side documents, reports, plan templates and the download centre in Chromium against the
// sandbox: each document kind through its workflow (a passed quantity above the processed one
// refused, an added line applied as a new order line), a failed save kept and a failed load retried,
// a report's CSV read back byte for byte, a template expanded, and an export task followed by the
// page's poll to done, opened, with the poll stopped while its tab is hidden.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { pageKit } from '../lib/page.mjs';
import {
  dismissDialogs,
  installBridge,
  openPageByRoute,
  recordNotices,
  signInAt,
  spaced,
  until,
  waitForNotice,
} from '../lib/app.mjs';

describe('purchase side documents, reports, templates and downloads in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;

  before(async () => {
    server = await startSandbox();
    browser = await launchBrowser();
    page = await browser.newPage();
    errors = collectPageErrors(page);
    await recordNotices(page);
    // Inside the desktop host: a finished export opens through the host's external opener.
    await page.addInitScript(installBridge, server.baseUrl);
    // The clock runs as usual until a test moves it on (the download centre's 15-second poll).
    await page.clock.install();
    await signInAt(page, server.baseUrl);
  });

  afterEach(() => dismissDialogs(page));

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const { panel, row, dialog, save, choose, answer, api } = pageKit(() => page, { apiBase: () => server.apiBase });
  const button = (name) => panel().getByRole('button', { name });
  const stored = async (path) => (await api('GET', path)).body;

  it('preprocess: start, a pass quantity above the processed one refused, complete with its result', async () => {
    await openPageByRoute(page, '/purchase/preprocess', '加工单');
    await row('PP20261201-001', '待处理').getByRole('button', { name: spaced('开始') }).click();
    await waitForNotice(page, 'start 成功');
    await row('PP20261201-001', '进行中').getByRole('button', { name: spaced('完成') }).click();
    await dialog().getByText('加工数量 100').waitFor();
    const sent = [];
    page.on('request', (r) => r.url().includes('/preprocess/pp-001/') && sent.push(r.url()));
    for (const bad of ['120', '-1']) {
      await dialog().getByLabel('合格数量').fill(bad);
      await save();
      await waitForNotice(page, '合格数量须为 0 到 100 之间的整数');
    }
    assert.deepEqual(sent, []);
    await dialog().getByLabel('合格数量').fill('95');
    await dialog().getByLabel('结果备注').fill('5 件外观瑕疵');
    await save();
    await waitForNotice(page, '加工单已完成');
    await row('PP20261201-001', '已完成').waitFor();
    const order = await stored('/vezade/purchase/preprocess/pp-001');
    assert.deepEqual([order.passedQuantity, order.failedQuantity, order.resultRemark], [95, 5, '5 件外观瑕疵']);
  });

  it('preprocess: a failed create keeps the dialog and what was typed, then creates', async () => {
    await button(/新建加工单/).click();
    await choose(dialog().locator('#preprocess-create-skuId'), 'VM-1002', 'VM-1002');
    await choose(dialog().locator('#preprocess-create-warehouseId'), '深圳龙华自营仓');
    await dialog().getByLabel('数量 *').fill('40');
    await dialog().getByLabel('备注').fill('换新包装');
    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/purchase/preprocess',
      status: 500,
      body: '加工服务繁忙',
    });
    await save();
    await waitForNotice(page, '保存失败: 500 加工服务繁忙');
    assert.equal(await dialog().getByLabel('数量 *').inputValue(), '40');
    await save();
    await waitForNotice(page, '加工单已创建');
    const created = (await api('POST', '/vezade/purchase/preprocess/list', { search: '' })).body.find(
      (o) => o.notes === '换新包装 | sku:m-002',
    );
    assert.equal(created?.quantity, 40);
  });

  it('change orders: an added line is approved and applied as a new line of the order', async () => {
    await openPageByRoute(page, '/purchase/changes', '采购变更单');
    await button(/新建变更单/).click();
    const types = dialog().locator('#changes-create-changeType');
    await types.click();
    assert.equal(await page.locator('.ant-select-item-option', { hasText: '其他' }).count(), 0);
    await page.locator('.ant-select-item-option', { hasText: '新增行' }).click();
    await dialog().getByLabel('采购单 ID / 单号 *').fill('PO20261201-004');
    await dialog().getByLabel('变更后值').fill('VM-1005 12 16.5');
    await save();
    await waitForNotice(page, '变更单已创建');
    const change = row('PO20261201-004', '新增行', '待审批');
    await change.getByRole('button', { name: spaced('审批') }).click();
    await answer('审批意见(可选)', /确\s*认/);
    await waitForNotice(page, 'approve 成功');
    await row('PO20261201-004', '新增行', '已审批').getByRole('button', { name: spaced('应用') }).click();
    await answer('应用变更将修改采购单', spaced('应用'));
    await waitForNotice(page, 'apply 成功');
    await row('PO20261201-004', '新增行', '已应用').waitFor();
    const po = await stored('/vezade/purchase-orders/po-004');
    assert.deepEqual(
      po.items.map((l) => [l.skuCode, l.quantity]),
      [
        ['VM-1001', 30],
        ['VM-1005', 12],
      ],
    );
  });

  it('finance: a failed load shows its status and retries; a payment settles the document', async () => {
    await openPageByRoute(page, '/purchase/finance', '采购财务单据');
    await row('FIN20261201-003').waitFor();
    await server.admin.injectFault({ method: 'POST', path: '/api/v1/vezade/purchase/fin-forms/list', status: 503 });
    await panel().getByRole('button', { name: /刷\s*新/ }).click();
    await panel().getByRole('alert').filter({ hasText: 'load failed: 503' }).waitFor();
    await row('FIN20261201-003').waitFor();
    await panel().getByRole('alert').getByRole('button', { name: /重\s*试/ }).click();
    await panel().getByRole('alert').waitFor({ state: 'detached' });

    await row('FIN20261201-003').getByRole('button', { name: '登记付款' }).click();
    await dialog().getByText('单据金额 120.00 CNY · 已付 0.00').waitFor();
    await dialog().getByLabel('付款金额 *').fill('0');
    await save();
    await waitForNotice(page, '付款金额必须大于 0');
    await dialog().getByLabel('付款金额 *').fill('120');
    await dialog().getByLabel('交易流水号').fill('BANK-9');
    await save();
    await waitForNotice(page, '付款已登记');
    const settled = row('FIN20261201-003', '已付清').getByRole('button', { name: '登记付款' });
    await settled.and(page.locator('[disabled]')).waitFor();
  });

  it('consumables: an order is created with its lines, ordered and received', async () => {
    await openPageByRoute(page, '/purchase/consumable', '耗材采购');
    await button(/新建耗材采购单/).click();
    await choose(dialog().locator('#consumable-create-supplierId'), '华强电子');
    const line = dialog().getByTestId('consumable-line').first();
    await choose(line.locator('.ant-select'), 'CS-TAPE');
    await line.locator('input').nth(1).fill('0.5');
    await line.locator('input').nth(2).fill('');
    await save();
    await waitForNotice(page, '耗材采购单已创建');
    const created = (await api('POST', '/vezade/purchase/consumable-orders/list', {})).body[0];
    assert.deepEqual(created.items, [{ consumableId: 'cons-003', quantity: 0.5, unitPrice: 0, remark: '' }]);

    await row(created.orderNo, '草稿').getByRole('button', { name: spaced('下单') }).click();
    await waitForNotice(page, 'order 成功');
    await row(created.orderNo, '已下单').getByRole('button', { name: spaced('收货') }).click();
    await answer('确认收货?', spaced('完成'));
    await waitForNotice(page, 'receive 成功');
    await row(created.orderNo, '已收货').waitFor();
  });

  it('the payment report exports a CSV that reads back: byte-order mark, every cell quoted', async () => {
    await openPageByRoute(page, '/purchase/report/payment', '采购付款报表');
    await row('PAY20261202-001').waitFor();
    const downloading = page.waitForEvent('download');
    await button(/导出 CSV/).click();
    const download = await downloading;
    assert.match(download.suggestedFilename(), /^采购付款报表_\d{4}-\d{2}-\d{2}\.csv$/);
    const bytes = await readFile(await download.path());
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const lines = bytes.subarray(3).toString('utf8').split('\n');
    assert.equal(lines[0], '"付款单号","财务单据","采购单","供应商","金额","Currency","付款方式","流水号","付款日期"');
    const seeded = lines.find((l) => l.startsWith('"PAY20261202-001"'));
    assert.equal(
      seeded,
      '"PAY20261202-001","FIN20261201-001","PO20261201-006","华强电子","600","CNY","银行转账","TX-""A""-001","2026-12-03"',
    );
  });

  it('plan templates: expanding one marks it used', async () => {
    await openPageByRoute(page, '/purchase/templates', '采购计划模板');
    const template = row('新品试单');
    await template.waitFor();
    assert.equal(await template.locator('td').nth(2).textContent(), '-');
    await template.getByRole('button', { name: '展开为计划' }).click();
    await waitForNotice(page, '模板已展开');
    await row('新品试单', '✓').waitFor();
    assert.equal((await stored('/vezade/purchase-plan-templates/tpl-002')).model.isRun, true);
  });

  it('download centre: a new export is polled to done and opened; no poll while its tab is hidden', async () => {
    const listLoads = [];
    page.on('request', (r) => /\/vezade\/download-reports$/.test(r.url()) && listLoads.push(Date.now()));
    await openPageByRoute(page, '/download-center', '异步导出中心');
    await button(/新建导出/).click();
    await choose(dialog().locator('#download-ftype'), 'SKU 导出');
    await save();
    await waitForNotice(page, '已入队,稍后查看');
    await row('SKU 导出', /pending|running/).waitFor();
    const task = (await api('GET', '/vezade/download-reports')).body.find((t) => t.ftype === 'material');
    const finished = async () => (await stored(`/vezade/download-reports/${task.id}`)).status === 'done';
    await until(finished, 'the export to finish');

    await page.clock.fastForward(15_000);
    const done = row('SKU 导出', 'done');
    await done.waitFor();
    const opened = [];
    await page.exposeFunction('__velmorHostInvoke', (command, args) => {
      if (command !== 'open_external') throw new Error(`Command ${command} not found`);
      opened.push(args.url);
      return null;
    });
    await done.getByRole('button', { name: '下载' }).click();
    await until(() => opened.length === 1, 'the host to be asked to open the file');
    const [url] = opened;
    assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/api\/v1\/vezade\/download-files\/[0-9a-f]+\.csv$/);
    const file = Buffer.from(await (await fetch(url)).arrayBuffer());
    assert.deepEqual([...file.subarray(0, 4)], [0xef, 0xbb, 0xbf, 0x22]);

    // Another tab hides the centre: moving the clock on by two poll periods loads nothing.
    await openPageByRoute(page, '/purchase/templates', '采购计划模板');
    const before = listLoads.length;
    await page.clock.fastForward(31_000);
    await row('新品试单').waitFor();
    assert.equal(listLoads.length, before);
    await page.getByRole('tab', { name: /下载中心|Download Center|异步导出/ }).click();
    await page.clock.fastForward(15_000);
    await until(() => listLoads.length > before, 'the poll to resume once the centre shows again');
  });

  it('left no page errors', () => {
    // The injected failures are the only console errors expected.
    assert.deepEqual(
      errors.filter((e) => !/status of (500|503)/.test(e)),
      [],
    );
  });
});
