// Stock movements in Chromium against the sandbox: an inbound order through submit, approve and
// complete raises the stock; a transfer completed directly moves stock between warehouses; an outbound
// beyond stock is refused with the service's message; export downloads a workbook; a failed create
// keeps the dialog and its lines. One browser and one sign-in for the file.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { DEMO, openPageByRoute, signInAt, spaced, tabPanel } from '../lib/app.mjs';

const SHENZHEN = '深圳龙华自营仓';
const YIWU = '义乌国际商贸城中转仓';

describe('stock movements in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;
  let workDir;
  let token;

  before(async () => {
    workDir = await mkdtemp(path.join(tmpdir(), 'velmor-movements-'));
    server = await startSandbox();
    const login = await fetch(`${server.baseUrl}/api/v1/auth/headless-login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        companyName: DEMO.company,
        username: DEMO.username,
        password: DEMO.password,
        productId: 'vezade',
      }),
    });
    token = (await login.json()).access_token;
    browser = await launchBrowser();
    page = await browser.newPage();
    errors = collectPageErrors(page);
    await signInAt(page, server.baseUrl);
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (workDir) await rm(workDir, { recursive: true, force: true });
  });

  /** Available stock of a product in a warehouse, as the service reports it. */
  const stock = async (skuId, warehouseId) => {
    const answer = await fetch(`${server.baseUrl}/api/v1/vezade/warehouse/inventory/by-sku/${skuId}`, {
      headers: {
        Authorization: `Bearer ${token}`,
        'X-Enterprise-Id': '1001',
      },
    });
    assert.equal(answer.status, 200);
    const row = (await answer.json()).byWarehouse.find((r) => r.warehouseId === warehouseId);
    return row ? row.quantity : 0;
  };

  const panel = () => tabPanel(page);
  const dialog = () => page.locator('.ant-modal:visible').filter({ has: page.locator('.ant-table') });
  const row = (text) => panel().locator('.ant-table-tbody tr.ant-table-row', { hasText: text });
  const toast = (text) => page.locator('[aria-live="polite"] > [data-kind]', { hasText: text }).first();

  const openPage = (route, title) => openPageByRoute(page, route, title);

  /** Types into a kit select's search and takes the option with `label`. */
  const choose = async (select, label) => {
    await select.click();
    await select.fill(label);
    await page
      .locator('.ant-select-dropdown:not(.ant-select-dropdown-hidden) .ant-select-item-option', {
        hasText: label,
      })
      .first()
      .click();
  };

  /** Opens the create dialog and fills header and one line; answers the dialog. */
  const fillOrder = async (title, { source, target, direct, sku, quantity }) => {
    await panel()
      .getByRole('button', { name: `新建${title}` })
      .first()
      .click();
    await dialog().waitFor();
    await choose(dialog().locator('#doc-warehouseId'), source);
    if (target) await choose(dialog().locator('#doc-targetWarehouseId'), target);
    if (direct) {
      await dialog().locator('#doc-operationType').click();
      await page.locator('.ant-select-dropdown:not(.ant-select-dropdown-hidden) [title="直接完成"]').click();
    }
    await choose(dialog().locator('.ant-table-tbody .ant-select input').first(), sku);
    await dialog().getByRole('spinbutton', { name: '数量' }).fill(String(quantity));
    return dialog();
  };

  /** Presses Create and answers the new order of the service's answer. */
  const create = async () => {
    const answered = page.waitForResponse(
      (r) =>
        r.request().method() === 'POST' && new URL(r.url()).pathname === '/api/v1/vezade/warehouse/orders',
    );
    // By text, not name: the name carries the spinner's label while it fades out after a failure.
    await dialog()
      .locator('button.ant-btn-primary', { hasText: /创\s*建/ })
      .click();
    const response = await answered;
    return {
      status: response.status(),
      order: response.status() === 201 ? await response.json() : null,
    };
  };

  const act = async (orderNo, button, notice) => {
    await row(orderNo)
      .getByRole('button', { name: spaced(button) })
      .click();
    if (button === '完成') {
      const question = page.getByRole('dialog').filter({ hasText: '完成单据将更新库存' });
      await question.getByText(`确认完成单据 ${orderNo}?`).waitFor();
      await question.getByRole('button', { name: spaced('完成') }).click();
    }
    await toast(notice).waitFor();
  };

  it('an inbound order submitted, approved and completed raises the stock by its quantity', async () => {
    await openPage('/warehouse/inbound', '入库单');
    const before = await stock('m-005', 'wh-sz01');
    await fillOrder('入库单', {
      source: SHENZHEN,
      sku: 'VM-1005',
      quantity: 7,
    });
    await dialog().locator('#doc-effectiveAt').click();
    await dialog().locator('#doc-effectiveAt').fill('2026-05-01 08:30:00');
    await page.keyboard.press('Enter');
    await page.getByText('合计数量：7').waitFor();
    const { status, order } = await create();
    assert.equal(status, 201);
    assert.equal(order.status, 'draft');
    assert.ok(order.effectiveAt?.startsWith('2026-05-01'), `effectiveAt ${order.effectiveAt}`);
    await toast('创建成功').waitFor();
    await dialog().waitFor({ state: 'detached' });

    await act(order.orderNo, '提交', '提交成功');
    await act(order.orderNo, '审核', '审核成功');
    await act(order.orderNo, '完成', '完成成功');
    await row(order.orderNo).getByText('已完成').waitFor();
    assert.equal(await stock('m-005', 'wh-sz01'), before + 7);

    await row(order.orderNo).getByRole('button', { name: '查看' }).click();
    const detail = page.getByRole('dialog').filter({ hasText: `入库单详情 — ${order.orderNo}` });
    await detail.getByText('2026-05-01', { exact: false }).waitFor();
    await detail
      .locator('.ant-modal-footer')
      .getByRole('button', { name: spaced('关闭') })
      .click();
    await detail.waitFor({ state: 'detached' });
  });

  it('a transfer completed directly moves the stock from the source to the target', async () => {
    await openPage('/warehouse/transfer', '调拨单');
    const [source, target] = [await stock('m-001', 'wh-sz01'), await stock('m-001', 'wh-yw01')];
    await fillOrder('调拨单', {
      source: SHENZHEN,
      target: YIWU,
      direct: true,
      sku: 'VM-1001',
      quantity: 4,
    });
    await dialog().getByTestId('available-stock').waitFor();
    const { status, order } = await create();
    assert.equal(status, 201);
    await toast('创建成功').waitFor();
    await row(order.orderNo).getByText('已完成').waitFor();
    assert.equal(await stock('m-001', 'wh-sz01'), source - 4);
    assert.equal(await stock('m-001', 'wh-yw01'), target + 4);
  });

  it('an outbound beyond stock is refused with the service message and stays approved', async () => {
    await openPage('/warehouse/outbound', '出库单');
    const before = await stock('m-002', 'wh-sz01');
    await fillOrder('出库单', {
      source: SHENZHEN,
      sku: 'VM-1002',
      quantity: before + 500,
    });
    const { order } = await create();
    await dialog().waitFor({ state: 'detached' });
    await act(order.orderNo, '提交', '提交成功');
    await act(order.orderNo, '审核', '审核成功');
    await act(order.orderNo, '完成', '库存不足');
    assert.match(await toast('库存不足').textContent(), /^完成失败：400 .*库存不足/);
    await row(order.orderNo).getByText('已审核').waitFor();
    assert.equal(await stock('m-002', 'wh-sz01'), before);
  });

  it('export downloads the workbook of the kind', async () => {
    await openPage('/warehouse/outbound', '出库单');
    const downloading = page.waitForEvent('download');
    await panel()
      .getByRole('button', { name: spaced('导出') })
      .click();
    const download = await downloading;
    assert.equal(download.suggestedFilename(), 'warehouse-orders-out.xlsx');
    const saved = path.join(workDir, 'export.xlsx');
    await download.saveAs(saved);
    assert.equal((await readFile(saved)).subarray(0, 2).toString(), 'PK');
  });

  it('a 500 on create keeps the dialog and its lines for another try', async () => {
    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/warehouse/orders',
      status: 500,
      body: '仓储服务繁忙',
    });
    await openPage('/warehouse/outbound', '出库单');
    await fillOrder('出库单', {
      source: SHENZHEN,
      sku: 'VM-1003',
      quantity: 2,
    });
    const failed = await create();
    assert.equal(failed.status, 500);
    await toast('创建失败：500 仓储服务繁忙').waitFor();
    assert.equal(await dialog().getByRole('spinbutton', { name: '数量' }).inputValue(), '2');
    assert.match(await dialog().locator('.ant-table-tbody').textContent(), /VM-1003/);
    const retried = await create();
    assert.equal(retried.status, 201);
    await dialog().waitFor({ state: 'detached' });
    await row(retried.order.orderNo).waitFor();
  });

  it('logged no page errors', () => {
    // The browser logs the failed calls the tests provoke.
    const unexpected = errors.filter(
      (e) => !/status of (400|500) .*\/api\/v1\/vezade\/warehouse\/orders/.test(e),
    );
    assert.deepEqual(unexpected, []);
  });
});
