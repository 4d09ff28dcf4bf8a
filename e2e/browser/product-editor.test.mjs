// The full product editor and detail, customers, invoice profiles, stock cycle, customs data and the
// per-product sub-tables in Chromium against the sandbox: a product with every tab filled, saved and
// reopened; a failing template step reported while the rest saves; customers pasted and exported;
// register saves that fail keeping the dialog; the sub-tables following the chosen product.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { pageKit } from '../lib/page.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, until, waitForNotice } from '../lib/app.mjs';

describe('product editor, customers and per-product records in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;

  before(async () => {
    server = await startSandbox();
    browser = await launchBrowser();
    page = await browser.newPage({ acceptDownloads: true });
    errors = collectPageErrors(page);
    await recordNotices(page);
    await signInAt(page, server.baseUrl);
  });

  afterEach(() => dismissDialogs(page));

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const { panel, rows, row, dialog, save, choose, answer, api } = pageKit(() => page, {
    apiBase: () => server.apiBase,
  });
  const editor = () => page.locator('[role="tabpanel"]:visible').filter({ has: page.locator('.ant-tabs') }).last();
  const editorTab = (name) => editor().getByRole('tab', { name });
  const line = (testId, i = 0) => editor().getByTestId(testId).nth(i);
  const pick = (scope, label, search) => choose(scope.locator('.ant-select').first(), label, search);

  async function openNewProduct() {
    await openPageByRoute(page, '/material/local-products', '本地产品');
    await panel().getByRole('button', { name: /新建产品/ }).click();
    await page.getByRole('heading', { name: '新建产品' }).waitFor();
  }

  async function productRow(sku) {
    await openPageByRoute(page, '/material/local-products', '本地产品');
    await panel().getByRole('button', { name: /刷\s*新/ }).first().click();
    await row(sku).waitFor();
    return row(sku);
  }

  it('creates a product with every tab filled and shows every value again on reopening', async () => {
    await openNewProduct();
    await editor().locator('#basic-sku').fill('E2E-FULL-1');
    await editor().getByLabel('产品名称').fill('全字段测试品');
    await choose(editor().locator('#basic-materialKind'), '组合品');
    await editor().getByLabel('组装工时 (分钟)').fill('12');

    await editorTab('组装').click();
    await editor().getByRole('button', { name: /添加子件/ }).click();
    await pick(line('assembly-line'), 'VM-1001', 'VM-1001');
    await line('assembly-line').getByLabel('损耗 %').fill('4');

    await editorTab('采购').click();
    await editor().getByRole('button', { name: /添加供应商/ }).click();
    await pick(line('purchase-line'), '', '');
    await line('purchase-line').getByLabel('单价').fill('18.5');
    await line('purchase-line').getByLabel('起订量').fill('20');
    await line('purchase-line').getByLabel('交期 (天)').fill('9');
    await line('purchase-line').getByRole('button', { name: '阶梯价' }).click();
    await dialog().getByRole('button', { name: /添加阶梯/ }).click();
    await dialog().getByTestId('tier-line').nth(1).getByLabel('最小数量').fill('100');
    await dialog().getByTestId('tier-line').nth(1).getByLabel('单价').fill('16');
    await save();

    await editorTab('规格').click();
    await editor().locator('#dims-itemDim-itemDim\\.weightKg').fill('0.8');
    await editor().locator('#dims-packageDim-packageDim\\.lengthCm').fill('30');
    await editor().locator('#dims-cartonDim-cartonDim\\.perCarton').fill('24');

    await editorTab('辅料').click();
    await editor().getByRole('button', { name: /添加辅料/ }).click();
    await pick(line('consumables-line'), 'VM-1002', 'VM-1002');

    await editorTab('物流').click();
    await editor().getByLabel('库存周期 (天)').fill('40');
    await editor().getByLabel('预警天数').fill('80');
    await editor().getByLabel('报关品名').fill('测试报关名');
    await editor().getByLabel('HS 编码').fill('1234567890');
    await editor().getByLabel('申报价值').fill('3.5');

    await page.getByRole('button', { name: /保\s*存/ }).last().click();
    await waitForNotice(page, '保存成功');

    await (await productRow('E2E-FULL-1')).getByRole('button', { name: '编辑产品' }).click();
    await page.getByRole('heading', { name: '编辑产品' }).waitFor();
    assert.equal(await editor().getByLabel('产品名称').inputValue(), '全字段测试品');
    assert.equal(await editor().getByLabel('组装工时 (分钟)').inputValue(), '12');
    await editorTab('组装').click();
    assert.equal(await line('assembly-line').getByLabel('损耗 %').inputValue(), '4');
    await editorTab('采购').click();
    assert.equal(await line('purchase-line').getByLabel('单价').inputValue(), '18.5');
    assert.equal(await line('purchase-line').getByLabel('起订量').inputValue(), '20');
    assert.equal(await line('purchase-line').getByLabel('交期 (天)').inputValue(), '9');
    await line('purchase-line').getByRole('button', { name: '阶梯价' }).click();
    assert.equal(await dialog().getByTestId('tier-line').count(), 2);
    assert.equal(await dialog().getByTestId('tier-line').nth(1).getByLabel('单价').inputValue(), '16');
    await dialog().getByRole('button', { name: /取\s*消/ }).click();
    await editorTab('规格').click();
    assert.equal(await editor().locator('#dims-itemDim-itemDim\\.weightKg').inputValue(), '0.8');
    assert.equal(await editor().locator('#dims-packageDim-packageDim\\.lengthCm').inputValue(), '30');
    assert.equal(await editor().locator('#dims-cartonDim-cartonDim\\.perCarton').inputValue(), '24');
    await editorTab('辅料').click();
    assert.equal(await editor().getByTestId('consumables-line').count(), 1);
    await editorTab('物流').click();
    assert.equal(await editor().getByLabel('库存周期 (天)').inputValue(), '40');
    assert.equal(await editor().getByLabel('预警天数').inputValue(), '80');
    assert.equal(await editor().getByLabel('报关品名').inputValue(), '测试报关名');
    assert.equal(await editor().getByLabel('申报价值').inputValue(), '3.5');

    // Saving again updates the one stock cycle setting rather than adding another.
    await page.getByRole('button', { name: /保\s*存/ }).last().click();
    await waitForNotice(page, '保存成功');
    const cycles = await api('GET', '/vezade/material/stock-cycle');
    const id = (await api('POST', '/vezade/material/list', { search: 'E2E-FULL-1' })).body.rows[0].id;
    assert.equal(cycles.body.filter((c) => c.skuId === id).length, 1);
  });

  it('reports a failing template step while the other steps save', async () => {
    await openNewProduct();
    await editor().locator('#basic-sku').fill('E2E-TPL-1');
    await choose(editor().locator('#basic-materialKind'), '组合品');
    await editorTab('组装').click();
    await editor().getByRole('button', { name: /添加子件/ }).click();
    await pick(line('assembly-line'), 'VM-1003', 'VM-1003');
    await editorTab('物流').click();
    await editor().getByLabel('库存周期 (天)').fill('33');
    await server.admin.injectFault({ method: 'POST', path: '/api/v1/vezade/assembly-template', status: 400 });
    await page.getByRole('button', { name: /保\s*存/ }).last().click();
    await waitForNotice(page, '组装模板: HTTP 400');
    const id = (await api('POST', '/vezade/material/list', { search: 'E2E-TPL-1' })).body.rows[0].id;
    const cycles = await api('GET', '/vezade/material/stock-cycle', undefined);
    assert.ok(cycles.body.some((c) => c.skuId === id && c.cycleDays === 33));
  });

  it('keeps the editor and what was typed when the product itself fails to save', async () => {
    await openNewProduct();
    await editor().locator('#basic-sku').fill('E2E-FAIL-1');
    await server.admin.injectFault({ method: 'POST', path: '/api/v1/vezade/material', status: 500 });
    await page.getByRole('button', { name: /保\s*存/ }).last().click();
    await waitForNotice(page, '保存失败:500');
    assert.equal(await editor().locator('#basic-sku').inputValue(), 'E2E-FAIL-1');
  });

  it('shows the read-only detail of a product', async () => {
    await (await productRow('VK-1006')).getByRole('button', { name: '产品详情' }).click();
    await page.getByRole('heading', { name: '产品详情' }).waitFor();
    await panel().getByText('VK-1036').waitFor(); // referenced as a component
    await panel().getByText('热销').waitFor();
  });

  it('shows a failed detail load with a retry that brings the product back', async () => {
    // A product whose detail is not open yet (an open one is only brought to the front).
    await productRow('VK-1007');
    await server.admin.injectFault({ method: 'GET', path: '*/vezade/material/getMaterialInfo', status: 500 });
    await row('VK-1007').getByRole('button', { name: '产品详情' }).click();
    const bar = panel().locator('.ant-alert-error', { hasText: '500' });
    await bar.waitFor();
    await bar.getByRole('button', { name: /重\s*试/ }).click();
    await panel().getByText('车载手机支架套装').first().waitFor();
  });

  it('pastes customers from a spreadsheet, filters by type from page 1 and exports them', async () => {
    await openPageByRoute(page, '/customers', 'ERP 客户档');
    await row('星河贸易').waitFor();
    await panel().getByRole('button', { name: /批量导入/ }).click();
    await dialog()
      .locator('textarea')
      .fill('\tC-X\n新客一\tC-9001\tdirect\t王五\n星河贸易\tC-0001\twholesaler\t刘洋新\n');
    await save();
    await waitForNotice(page, '新增 1,更新 1,跳过 0');
    await row('新客一').waitFor();
    await row('刘洋新').waitFor();

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      panel().getByRole('button', { name: /导出 CSV/ }).click(),
    ]);
    assert.equal(download.suggestedFilename(), 'customers.csv');
    const csv = await readFile(await download.path(), 'utf8');
    assert.ok(csv.startsWith('\uFEFF"简称","编码"'), csv.slice(0, 40));
    assert.ok(csv.includes('"新客一","C-9001","direct","王五","",""'));

    await choose(panel().locator('.ant-select').first(), '直客');
    await row('新客一').waitFor();
    await row('星河贸易').waitFor({ state: 'detached' });
  });

  it('keeps the customer dialog when a save fails and clears a field it empties', async () => {
    await openPageByRoute(page, '/customers', 'ERP 客户档');
    await row('杭州小满').getByRole('button', { name: '编辑' }).click();
    await dialog().getByLabel('地址').fill('');
    await server.admin.injectFault({
      method: 'PATCH',
      path: '/api/v1/vezade/customers/*',
      status: 500,
      body: '客户服务繁忙',
    });
    await save();
    await waitForNotice(page, '客户服务繁忙');
    assert.equal(await dialog().getByLabel('联系人').inputValue(), '周敏');
    await save();
    await waitForNotice(page, '保存成功');
    const stored = await api('GET', '/vezade/customers/cus-004');
    assert.equal(stored.body.address, '');
  });

  it('creates an invoice profile without a country, and edits it', async () => {
    await openPageByRoute(page, '/invoices', '订单发票抬头簿');
    await row('Velmor EU GmbH').waitFor();
    await panel().getByRole('button', { name: /新建抬头/ }).click();
    await save();
    await waitForNotice(page, '请填写公司全称');
    await dialog().getByLabel('公司全称').fill('E2E 抬头公司');
    await dialog().getByLabel('税号').fill('TAX-E2E');
    await save();
    await waitForNotice(page, '保存成功');
    await row('E2E 抬头公司').waitFor();
    const list = await api('GET', '/vezade/invoices');
    const created = list.body.find((p) => p.company === 'E2E 抬头公司');
    assert.equal('country' in created, false);
    await row('Velmor Demo Trading').getByRole('button', { name: '编辑' }).click();
    await dialog().getByLabel('税率').fill('5%');
    await save();
    await row('5%').waitFor();
    const edited = (await api('GET', '/vezade/invoices/inv-001')).body;
    assert.equal(edited.shopId, 'shop-us-01');
  });

  it('adds a stock cycle with the default target, and a customs declaration whose SKU stays fixed', async () => {
    await openPageByRoute(page, '/material/stock-cycle', '库存周期');
    await rows().first().waitFor();
    await panel().getByRole('button', { name: /新建配置/ }).click();
    await dialog().getByLabel('周转目标天数').fill('');
    await save();
    await waitForNotice(page, '请选择 SKU');
    await pick(dialog(), 'VM-1004', 'VM-1004');
    await save();
    await waitForNotice(page, '保存成功');
    const cycles = (await api('GET', '/vezade/material/stock-cycle')).body;
    assert.equal(cycles.find((c) => c.skuId === 'm-004').cycleDays, 30);

    await openPageByRoute(page, '/material/customs', '报关资料');
    await row('9617001100').getByRole('button', { name: '编辑' }).click();
    assert.ok(await dialog().locator('.ant-select-disabled').count());
    await dialog().getByLabel('英文品名').fill('Flask');
    await save();
    await waitForNotice(page, '更新成功');
    const declaration = (await api('GET', '/vezade/assembly-template/customs/declarations/cd-001')).body;
    assert.equal(declaration.skuId, 'm-001');
    assert.equal(declaration.declaredNameEn, 'Flask');
  });

  it('shows a product’s step prices and customs items, following the chosen product', async () => {
    await openPageByRoute(page, '/material/deep-subs', '产品深度子表(阶梯价 + 报关)');
    await panel().getByText('请先选择 SKU').waitFor();
    await choose(panel().locator('.ant-select').first(), 'VM-1001', 'VM-1001');
    await row('12.2').waitFor();
    await panel().getByRole('button', { name: /增阶梯价/ }).click();
    await save();
    await waitForNotice(page, '请选择供应商');
    await pick(dialog(), '', '');
    await dialog().getByLabel('单价').fill('9.9');
    await save();
    await waitForNotice(page, '保存成功');
    await row('9.9').waitFor();

    await page.getByRole('tab', { name: '报关明细 per country' }).click();
    await row('DE').waitFor();
    await panel().getByRole('button', { name: /增报关明细/ }).click();
    await dialog().getByLabel('国家').fill('fr');
    await dialog().getByLabel('申报名').fill('Gourde');
    await save();
    await waitForNotice(page, '保存成功');
    await row('FR', 'Gourde').waitFor();

    await choose(panel().locator('.ant-select').first(), 'VM-1002', 'VM-1002');
    await panel().getByText('无数据').first().waitFor();
    await row('FR').waitFor({ state: 'detached' });
  });

  it('shows a failed customer load with a retry that keeps the rows', async () => {
    await openPageByRoute(page, '/customers', 'ERP 客户档');
    await rows().first().waitFor();
    const shown = await rows().count();
    await server.admin.injectFault({
      method: 'POST',
      path: '*/vezade/customers/list',
      status: 500,
      body: { message: '服务繁忙' },
    });
    await panel().getByRole('button', { name: /刷\s*新/ }).click();
    const bar = panel().locator('.ant-alert-error', { hasText: '服务繁忙' });
    await bar.waitFor();
    assert.equal(await rows().count(), shown);
    await bar.getByRole('button', { name: /重\s*试/ }).click();
    await bar.waitFor({ state: 'detached' });
    await until(async () => (await rows().count()) === shown, 'the rows back');
  });

  it('raised no page errors', () => {
    assert.deepEqual(
      errors.filter((e) => !/status of (500|409|400)/.test(e)),
      [],
    );
  });
});
