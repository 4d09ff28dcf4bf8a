// One stock ledger seen from every page that shows stock, in Chromium against the sandbox: a purchase
// receipt and a completed inbound order each raise Current Inventory, the product's pop-over, Shelf
// Inventory and the dashboard's stock value by the same quantity at their cost; refused changes show
// the service's reason; a workbook a spreadsheet program re-saved imports with its bad row reported.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { number, pageKit } from '../lib/page.mjs';
import { dismissDialogs, openPageByRoute, signInAt, spaced } from '../lib/app.mjs';

const FIXTURES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'tests', 'fixtures');


describe('one stock ledger in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;

  const { panel, rows, row, choose, api } = pageKit(() => page, { apiBase: () => server.apiBase });
  const toast = (text) => page.locator('[aria-live="polite"] > [data-kind]', { hasText: text }).first();

  /** Reloads the interface, so every view below loads afresh. */
  const fresh = async () => {
    await page.reload();
    await page.getByRole('tablist').waitFor({ timeout: 20_000 });
  };

  /** The four views of one SKU in 深圳龙华自营仓, each read from its page. */
  const views = async () => {
    // Dashboard: the stock value tile (whole yuan).
    await page.getByRole('tablist').getByRole('tab').first().click();  // the start tab
    const tile = panel().getByTestId('kpi-tile-inventory.stockValue').getByTestId('kpi-value');
    await tile.waitFor();
    const value = number(await tile.innerText());

    // Current Inventory: the available quantity of the row.
    await openPageByRoute(page, '/inventory/current', '当前库存');
    await panel().getByRole('textbox', { name: '搜索 SKU / 名称 / 卖家SKU' }).fill('VM-1004');
    await page.keyboard.press('Enter');
    await row('深圳龙华自营仓', 'VM-1004').waitFor();
    await row('洛杉矶海外仓', 'VM-1004').waitFor();
    const cells = await row('深圳龙华自营仓', 'VM-1004').locator('td').allInnerTexts();
    const available = number(cells[8]);

    // Shelf Inventory with 深圳 and its receiving shelf R-01 chosen.
    await openPageByRoute(page, '/shelves/inventory', '库位库存');
    await rows().first().waitFor();
    await choose(panel().locator('.ant-select').first(), '深圳龙华自营仓');
    await row('义乌国际商贸城中转仓').first().waitFor({ state: 'detached' });
    await choose(panel().locator('.ant-select').nth(1), 'R-01');
    await row('A-01-01').first().waitFor({ state: 'detached' });
    const shelfRow = row('R-01', 'VM-1004');
    const onShelf = (await shelfRow.count()) ? number((await shelfRow.locator('td').allInnerTexts())[4]) : 0;

    // The product's inventory pop-over, local tab.
    await openPageByRoute(page, '/material/local-products', '本地产品');
    const product = page.getByRole('row').filter({ hasText: 'VM-1004' }).first();
    await product.getByRole('button', { name: '可用库存' }).click();
    const popover = page.locator('.ant-popover:visible');
    const entry = popover.getByRole('row').filter({ hasText: '深圳龙华自营仓' });
    // The cell is read once it shows its figure: while the pop-over fades in its text reads empty.
    const quantity = entry.locator('td').nth(1).filter({ hasText: /\d/ });
    await quantity.waitFor();
    const popoverQty = number(await quantity.innerText());
    await page.keyboard.press('Escape');
    return { value, available, onShelf, popoverQty };
  };

  before(async () => {
    server = await startSandbox();
    browser = await launchBrowser();
    page = await browser.newPage();
    page.setDefaultTimeout(20_000);
    errors = collectPageErrors(page);
    await signInAt(page, server.baseUrl, undefined, { timeout: 60_000 });
  });

  afterEach(() => dismissDialogs(page));

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  it('a purchase order received for 60 raises every stock view by 60 at its cost', async () => {
    const before = await views();
    // po-005 is sent: its first line orders 60 × VM-1004 at 22 for 深圳龙华自营仓.
    await openPageByRoute(page, '/purchase-orders', '采购单');
    const order = page.getByRole('row').filter({ hasText: 'PO20261201-005' });
    await order.getByRole('button', { name: spaced('收货') }).click();
    const dialog = page.getByRole('dialog', { name: '收货 / 退货' });
    await dialog.getByRole('textbox', { name: '数量' }).first().fill('60');
    await dialog.getByRole('button', { name: spaced('确认收货') }).click();
    await dialog.waitFor({ state: 'hidden' });
    await order.locator('[data-status="partial"]').waitFor();
    // The list names the supplier, not its id.
    assert.match(await order.innerText(), /华强电子/);

    await fresh();
    const after = await views();
    assert.equal(after.available, before.available + 60);
    assert.equal(after.onShelf, before.onShelf + 60);
    assert.equal(after.popoverQty, before.popoverQty + 60);
    assert.equal(after.value, before.value + 60 * 22);
  });

  it('an inbound order completed raises every stock view by 60 at its unit cost', async () => {
    const created = await api('POST', '/vezade/warehouse/orders', {
      kind: 'in',
      warehouseId: 'wh-sz01',
      items: [{ skuId: 'm-004', shelfId: 'sh-sz-r01', quantity: 60, unitCost: 15 }],
    });
    assert.equal(created.status, 201);
    for (const status of ['pending', 'approved']) {
      assert.equal((await api('POST', `/vezade/warehouse/orders/${created.body.id}/transition`, { status })).status, 200);
    }
    const before = await views();
    await openPageByRoute(page, '/warehouse/inbound', '入库单');
    await row(created.body.orderNo).getByRole('button', { name: spaced('完成') }).click();
    const question = page.getByRole('dialog').filter({ hasText: '完成单据将更新库存' });
    await question.getByRole('button', { name: spaced('完成') }).click();
    await toast('完成成功').waitFor();

    await fresh();
    const after = await views();
    assert.equal(after.available, before.available + 60);
    assert.equal(after.onShelf, before.onShelf + 60);
    assert.equal(after.popoverQty, before.popoverQty + 60);
    assert.equal(after.value, before.value + 60 * 15);
  });

  it("refuses a closed order's line change and a stocked warehouse's delete, showing why", async () => {
    // An order open in the editor is closed meanwhile (by a colleague): saving its lines is refused.
    await openPageByRoute(page, '/purchase-orders', '采购单');
    await page.getByRole('row').filter({ hasText: 'PO20261201-002' }).getByRole('button', { name: '编辑' }).click();
    const quantity = panel().getByRole('textbox', { name: '数量' }).first();
    await quantity.waitFor();
    await page.getByTestId('editor-status').filter({ hasText: 'pending' }).waitFor();
    assert.equal((await api('POST', '/vezade/purchase-orders/po-002/approve', { comment: '' })).status, 200);
    assert.equal((await api('POST', '/vezade/purchase-orders/po-002/send')).status, 200);
    const receipt = { ftype: 'in', items: [{ itemId: 'poi-201', receivedQty: 200 }] };
    assert.equal((await api('POST', '/vezade/purchase-orders/po-002/receive', receipt)).status, 200);
    assert.equal((await api('POST', '/vezade/purchase-orders/po-002/close')).status, 200);
    await quantity.fill('199');
    await panel().getByRole('button', { name: spaced('保存修改') }).click();
    await toast('不允许修改明细').waitFor();
    assert.match(await toast('不允许修改明细').innerText(), /^创建失败: .*当前状态（closed）不允许修改明细/);

    await openPageByRoute(page, '/warehouse/list', '仓库管理');
    await row('洛杉矶海外仓').getByRole('button', { name: '删除' }).click();
    const question = page.getByRole('dialog').filter({ hasText: '删除仓库?' });
    await question.getByRole('button', { name: /删\s*除/ }).click();
    await toast('仍有库存').waitFor();
    assert.match(await toast('仍有库存').innerText(), /^删除失败: .*仓库「洛杉矶海外仓」仍有库存/);
    await row('洛杉矶海外仓').waitFor();
  });

  it('imports a re-saved workbook, reporting the one bad row and keeping the others', async () => {
    await openPageByRoute(page, '/material/local-products', '本地产品');
    await page.getByRole('button', { name: /导入数据/ }).click();
    await page.getByRole('menuitem', { name: '导入产品' }).click();
    await page.getByTestId('product-import-file').setInputFiles(path.join(FIXTURES, 'resaved-products.xlsx'));
    await page.getByRole('dialog').getByText('resaved-products.xlsx').waitFor();
    await page.getByRole('button', { name: spaced('上传文件') }).click();
    await toast('1 行失败').waitFor();
    assert.match(await toast('1 行失败').innerText(), /已导入 3 行.*第 4 行：未知的产品类型：box/);
    const found = await api('POST', '/vezade/material/list', { page: 1, pageSize: 20, search: 'VM-900' });
    assert.deepEqual(found.body.rows.map((r) => r.skuCode).sort(), ['VM-9001', 'VM-9002']);
    assert.deepEqual(errors.filter((e) => !/status of (400|409)/.test(e)), []);
  });
});
