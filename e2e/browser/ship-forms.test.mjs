// Shipment forms, picking, handling and FNSKU labels in Chromium against the sandbox: a form created,
// its lines saved (a failed save keeps them), submitted, approved, shipped by scanning its own code
// (another code refused) and received; a pick order through its states after a failed load; the
// handling wizard through its four steps; a label sheet whose barcodes read back as the FNSKU; and a
// template edited without losing its body.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { pageKit } from '../lib/page.mjs';
import { decodeCode128 } from '../lib/code128.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, spaced, until, waitForNotice } from '../lib/app.mjs';

describe('shipment forms, picking, handling and labels in a browser', () => {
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
    await signInAt(page, server.baseUrl);
  });

  afterEach(() => dismissDialogs(page));

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const { panel, row, dialog, save, choose, answer, api } = pageKit(() => page, { apiBase: () => server.apiBase });

  it('creates a form, saves its lines as typed, and ships it only by its own code', async () => {
    await openPageByRoute(page, '/ship/forms', '发货单');
    await row('SF-20261210-001').waitFor();
    await panel().getByRole('button', { name: /新建发货单/ }).click();
    await dialog().getByLabel('发货单号').fill('SF-E2E-01');
    await choose(dialog().locator('#ship-form-warehouseId'), '深圳龙华自营仓');
    await save();
    await waitForNotice(page, '创建成功');
    await panel().getByRole('heading', { name: '发货单详情' }).waitFor();
    await panel().getByText('发货单 SF-E2E-01').waitFor();

    await panel().getByRole('button', { name: /新增行/ }).click();
    const line = panel().getByTestId('ship-form-line').first();
    await choose(line.locator('.ant-select input').first(), 'VM-1004', 'VM-1004');
    const cells = line.locator('input:not([role="combobox"])');
    await cells.nth(0).fill('3');
    await cells.nth(1).fill('1');
    await cells.nth(2).fill('易碎, 轻放');

    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/ship/forms/*/entries',
      status: 500,
      body: '明细服务繁忙',
    });
    await panel().getByRole('button', { name: '保存明细' }).click();
    await waitForNotice(page, '保存失败: 500 明细服务繁忙');
    assert.equal(await cells.nth(2).inputValue(), '易碎, 轻放');
    await panel().getByRole('button', { name: '保存明细' }).click();
    await waitForNotice(page, '明细已保存');
    // After the reload the line is the stored one: its SKU is text, its figures as typed.
    await until(async () => (await line.locator('.ant-select').count()) === 0, 'the stored line');
    assert.equal(await cells.nth(0).inputValue(), '3');
    assert.equal(await cells.nth(2).inputValue(), '易碎, 轻放');

    const form = (await api('POST', '/vezade/ship/forms/list', { search: 'SF-E2E-01' })).body.rows[0];
    assert.deepEqual(
      form.entries.map((e) => [e.quantity, e.boxCount, e.notes]),
      [[3, 1, '易碎, 轻放']],
    );
    for (const action of ['submit', 'approve']) {
      assert.equal((await api('POST', `/vezade/ship/forms/${form.id}/${action}`, {})).status, 200);
    }

    const scan = panel().getByRole('textbox', { name: '扫码发货' });
    await scan.fill('SF-20261210-001');
    await scan.press('Enter');
    await waitForNotice(page, '扫描的编码 SF-20261210-001 不是本发货单');
    const before = (await api('GET', '/vezade/warehouse/inventory/by-sku/m-004')).body;
    await scan.fill('SF-E2E-01');
    await scan.press('Enter');
    await waitForNotice(page, '出库锁定成功');
    await waitForNotice(page, '实际出库成功');
    await panel().locator('.ant-tag', { hasText: '已发货' }).waitFor();
    const afterOut = (await api('GET', '/vezade/warehouse/inventory/by-sku/m-004')).body;
    const stock = (answer) => answer.byWarehouse.find((w) => w.warehouseId === 'wh-sz01').quantity;
    assert.equal(stock(afterOut), stock(before) - 3);

    await panel().getByRole('button', { name: '返回列表' }).click();
    await row('SF-E2E-01', '已发货').getByRole('button', { name: spaced('收货') }).click();
    await answer('推进发货单状态?', spaced('确认'));
    await waitForNotice(page, '收货成功');
    await row('SF-E2E-01', '已收货').waitFor();
  });

  it('moves a pick order through its states after a failed load is retried', async () => {
    await server.admin.injectFault({ method: 'POST', path: '/api/v1/vezade/ship/pick-order/list', status: 500 });
    await openPageByRoute(page, '/ship/picks', '拣货单');
    await panel().getByRole('alert').getByText('load failed: 500').waitFor();
    await panel().getByRole('alert').getByRole('button', { name: /重\s*试/ }).click();
    await row('PK-20261210-01').waitFor();
    await row('PK-20261210-01').getByRole('button', { name: '开始拣货' }).click();
    await answer('推进拣货单状态?', spaced('确认'));
    await waitForNotice(page, '开始拣货成功');
    await row('PK-20261210-01').getByRole('button', { name: '完成拣货' }).click();
    await answer('推进拣货单状态?', spaced('确认'));
    await waitForNotice(page, '完成拣货成功');
    await row('PK-20261210-01', '已拣货', '36 / 36').waitFor();
    assert.equal(await row('PK-20261210-01').getByRole('button', { name: '删除' }).count(), 1);
  });

  it('walks a handling record through picking, boxing, dispatch and receiving', async () => {
    await openPageByRoute(page, '/ship/handling', '发货处理');
    await row('SF-20261210-001').click();
    const wizard = panel().getByTestId('handling-wizard');
    const step = async (button, label) => {
      await wizard.getByRole('button', { name: button }).click();
      await answer('推进发货环节?', spaced('确认'));
      await waitForNotice(page, `已推进到“${label}”`);
    };
    await step('开始拣货', '开始拣货');
    await step('完成拣货', '完成拣货');
    await wizard.getByText('已拣数量: 36').waitFor();
    await step('下一步', '装箱');
    const scan = wizard.getByRole('textbox', { name: '扫码装箱' });
    for (let i = 0; i < 2; i++) {
      await scan.fill('BOX-A');
      await scan.press('Enter');
      await until(async () => (await scan.inputValue()) === '', 'the scanned box');
    }
    await wizard.getByText('已装箱数: 2 / 36').waitFor();
    await step('完成装箱', '完成装箱');
    await step('下一步', '发出');
    await step('确认发出', '确认发出');
    await wizard.getByText('已发出').first().waitFor();
    await row('SF-20261210-001', '已发出').waitFor();
  });

  it('prints FNSKU labels whose barcodes read back as the FNSKU', async () => {
    await openPageByRoute(page, '/ship/barcode-print', '打印条码标签');
    const print = panel().getByRole('button', { name: /打印标签/ });
    assert.equal(await print.isDisabled(), true);
    await choose(panel().getByRole('combobox', { name: '选择发货单' }), 'SF-20261208-003');
    await panel().getByText('共 40 张标签').waitFor();
    assert.equal(await print.isDisabled(), false);
    const cards = panel().getByTestId('label-card');
    assert.equal(await cards.count(), 40);
    for (const [index, fnsku] of [
      [0, 'X001VK1006'],
      [30, 'X001VC1008'],
    ]) {
      const card = cards.nth(index);
      await card.locator('svg rect').first().waitFor();
      const pixels = await card.locator('svg').evaluate(async (svg) => {
        // The drawn symbol as an image, 3 pixels a module, read along its middle.
        const xml = new XMLSerializer().serializeToString(svg);
        const image = new Image();
        image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(xml)}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.naturalWidth * 1.5;
        canvas.height = image.naturalHeight;
        const context = canvas.getContext('2d');
        context.fillStyle = '#fff';
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.drawImage(image, 0, 0, canvas.width, canvas.height);
        const { data } = context.getImageData(0, Math.floor(canvas.height / 2), canvas.width, 1);
        return Array.from({ length: canvas.width }, (_, x) => data[x * 4] < 128);
      });
      assert.equal(decodeCode128(pixels), fnsku);
      await card.getByText('SF-20261208-003 · #1').waitFor();
    }
  });

  it('edits a label template and keeps its stored body', async () => {
    await panel().getByRole('tab', { name: '打印模板' }).click();
    await row('标准 50×25').getByRole('button', { name: '编辑' }).click();
    assert.equal(await dialog().getByLabel('模板内容').inputValue(), '{{fnsku}} {{skuId}} x{{quantity}}');
    await dialog().getByLabel('名称').fill('标准 50×25 mm');
    await save();
    await waitForNotice(page, '更新成功');
    const stored = (await api('POST', '/vezade/print-template/list', {})).body.find((t) => t.id === 'pt-d01');
    assert.equal(stored.templateName, '标准 50×25 mm');
    assert.equal(stored.body, '{{fnsku}} {{skuId}} x{{quantity}}');
    assert.deepEqual(
      errors.filter((e) => e.startsWith('pageerror')),
      [],
    );
  });
});
