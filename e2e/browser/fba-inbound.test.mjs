// FBA inbound, landed cost, first-leg freight and third-party warehouses in Chromium against the
// sandbox: a plan created and counted on the dashboard, landed cost refused without amounts, a
// freight order whose two editors keep each other's edits and whose costs are allocated, containers
// and orders deleted only after asking, a credential with its token masked, warehouses synced and
// bound, a batch with its expiry date, and every list's failed load with its retry.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { pageKit } from '../lib/page.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, spaced, waitForNotice } from '../lib/app.mjs';

describe('FBA inbound, freight and third-party warehouse pages in a browser', () => {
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

  const { panel, rows, row, dialog, save, choose, answer, api } = pageKit(() => page, {
    apiBase: () => server.apiBase,
  });
  const tile = (key) => panel().getByTestId(`fba-tile-${key}`).locator('.ant-statistic-content');
  // A button by its text, after the name of its icon if it has one.
  const named = (word) => new RegExp(`(^|\\s)${[...word].join('\\s*')}$`);
  const button = (name) => panel().getByRole('button', { name: named(name) });
  const settled = (path, method = 'GET') =>
    page.waitForResponse((res) => res.url().includes(path) && res.request().method() === method);

  it('creates a plan that the list, its status filter and the dashboard show', async () => {
    await openPageByRoute(page, '/fba-inbound/dashboard', 'FBA 货件看板');
    await row('圣诞第一批 · 海运 1').waitFor();
    assert.equal(await tile('planTotal').innerText(), '6');
    assert.equal(await tile('inTransitCount').innerText(), '2');
    await panel().getByText('计划·draft: 1').waitFor();

    await openPageByRoute(page, '/fba-inbound', 'FBA 入仓');
    await row('欧洲站试销计划').waitFor();
    await panel().getByRole('button', { name: /新建计划/ }).click();
    await dialog().getByLabel('计划名称 *').fill('   ');
    await save();
    await waitForNotice(page, '请填写计划名称');
    await dialog().getByLabel('计划名称 *').fill('2027 夏季备货');
    await dialog().getByLabel(/目的 FBA 仓代码/).fill('FBA15D1N1');
    await save();
    // The progress notice turns into "已创建" in place; the row and the closed dialog show it.
    await row('2027 夏季备货', 'FBA15D1N1').waitFor();
    await dialog().waitFor({ state: 'detached' });

    const filtered = settled('/vezade/fba-inbound/plans?status=draft');
    await choose(panel().getByRole('combobox', { name: '状态' }), '草稿');
    await filtered;
    await row('2027 夏季备货').waitFor();
    await row('十月常规补货').waitFor({ state: 'detached' });
    await choose(panel().getByRole('combobox', { name: '状态' }), '全部');
    await row('十月常规补货').waitFor();

    await openPageByRoute(page, '/fba-inbound/dashboard', 'FBA 货件看板');
    const reloaded = settled('/vezade/fba-inbound/dashboard');
    await button('刷新').click();
    await reloaded;
    await panel().getByText('计划·draft: 2').waitFor();
    assert.equal(await tile('planTotal').innerText(), '7');
  });

  it("shows a plan's shipments in its detail", async () => {
    await openPageByRoute(page, '/fba-inbound', 'FBA 入仓');
    await row('2026 圣诞备货').getByRole('button', { name: named('详情') }).click();
    await dialog().getByText('圣诞第一批 · 空运补充').waitFor();
    await dialog().getByText('in_transit').waitFor();
    await dialog().locator('.ant-modal-footer').getByRole('button', { name: named('关闭') }).click();
    await dialog().waitFor({ state: 'detached' });
  });

  it('refuses landed cost without amounts, keeps the input on a failure, and records an allocation', async () => {
    await openPageByRoute(page, '/fba-inbound/landed-cost', '头程分摊');
    await row('fis-005').waitFor();
    const box = panel().getByTestId('landed-cost-box');
    let posts = 0;
    const count = (req) => req.url().includes('/allocate-cost') && posts++;
    page.on('request', count);
    await page.locator('#landed-cost-shipmentId').fill('fis-001');
    await page.locator('#landed-cost-freight').fill('9600');
    await box.getByRole('button', { name: named('分摊') }).click();
    await box.getByText('运费、关税、杂费须填写不小于 0 的数字').waitFor();
    page.off('request', count);
    assert.equal(posts, 0, 'an empty amount was sent');

    await page.locator('#landed-cost-customs').fill('1200.5');
    await page.locator('#landed-cost-misc').fill('0');
    await server.admin.injectFault({
      method: 'POST',
      path: '*/vezade/fba-inbound/allocate-cost',
      status: 500,
      body: { message: '分摊服务繁忙' },
    });
    await box.getByRole('button', { name: named('分摊') }).click();
    await box.getByText('分摊服务繁忙').waitFor();
    assert.equal(await page.locator('#landed-cost-freight').inputValue(), '9600');

    await box.getByRole('button', { name: named('分摊') }).click();
    await row('fis-001', '10,800.5').waitFor();
    assert.equal(await page.locator('#landed-cost-shipmentId').inputValue(), '');
    // The unit landed cost went back to the SKUs' stock rows: 10,800.5 over 1,920 units.
    const stock = await api('GET', '/vezade/inventory/detail?skuId=m-001');
    assert.ok(stock.body.data.every((r) => r.landedCost === 5.6253));
  });

  it('asks before deleting a container and files a new order under the filtered container', async () => {
    await openPageByRoute(page, '/freight', '头程费用分摊');
    await row('MSKU7812345').waitFor();
    await page.locator('#container-containerNo').fill('TGHU0000001');
    await page.locator('#container-vesselName').fill('EVER GIVEN');
    await page.locator('#container-voyageNo').fill('001E');
    const created = settled('/vezade/freight/containers', 'POST');
    await panel().getByTestId('container-box').getByRole('button', { name: named('新建') }).click();
    await created;
    await row('TGHU0000001', 'EVER GIVEN / 001E').waitFor();

    await row('TGHU0000001').getByRole('button', { name: '删除' }).click();
    await answer('删除货柜?', /取\s*消/);
    await row('TGHU0000001').getByRole('button', { name: '删除' }).click();
    await answer('删除货柜?', /删\s*除/);
    await row('TGHU0000001').waitFor({ state: 'detached' });

    await row('CSNU6654321').getByRole('button', { name: '头程单' }).click();
    await panel().getByText('清除柜号筛选(当前 fc-002)').waitFor();
    await row('FL-2027-0101').waitFor();
    await page.locator('#freight-order-orderNo').fill('FL-2027-0102');
    await panel().getByTestId('freight-order-box').getByRole('button', { name: named('新建') }).click();
    await row('FL-2027-0102', 'fc-002', 'CNY').waitFor();

    await row('FL-2027-0102').getByRole('button', { name: '删除' }).click();
    await answer('删除头程单?', /删\s*除/);
    await row('FL-2027-0102').waitFor({ state: 'detached' });
    await button('货柜').click();
  });

  it("saves one freight editor without losing the other's edits, then allocates by units", async () => {
    await openPageByRoute(page, '/freight', '头程费用分摊');
    await button('全部头程单').click();
    await row('FL-2027-0101').getByRole('button', { name: '明细/分摊' }).click();
    await panel().getByRole('heading', { name: '头程单 FL-2027-0101' }).waitFor();
    const costLines = panel().getByTestId('cost-line');
    const goodsLines = panel().getByTestId('goods-line');

    const editor = (title) => panel().locator('.ant-card').filter({ hasText: title });
    await editor('费用明细(海运费').getByRole('button', { name: /加一行/ }).click();
    await costLines.first().getByLabel('金额').fill('3000');
    await editor('明细行(SKU').getByRole('button', { name: /加一行/ }).click();
    await editor('明细行(SKU').getByRole('button', { name: /加一行/ }).click();
    await goodsLines.nth(0).getByLabel('SKU', { exact: true }).fill('VM-1001');
    await goodsLines.nth(0).getByLabel('数量').fill('100');
    await goodsLines.nth(1).getByLabel('SKU', { exact: true }).fill('VM-1002');
    await goodsLines.nth(1).getByLabel('数量').fill('');

    const savedCost = settled('/vezade/freight/orders/fo-003', 'GET');
    await button('保存费用明细').click();
    await savedCost;
    await panel()
      .getByTestId('freight-grand-total')
      .getByRole('heading', { name: /3,000\.00/ })
      .waitFor();
    assert.equal(await goodsLines.count(), 2, 'the unsaved goods lines were dropped');
    assert.equal(await goodsLines.nth(0).getByLabel('SKU', { exact: true }).inputValue(), 'VM-1001');

    // The goods totals follow the saved lines only; an empty quantity is saved as 0.
    assert.match(await panel().getByTestId('freight-goods-totals').innerText(), /数量: 0\b/);
    const sentGoods = page.waitForRequest((req) => req.url().endsWith('/fo-003/items'));
    await button('保存明细行').click();
    const goodsBody = (await sentGoods).postDataJSON();
    assert.deepEqual(
      goodsBody.items.map((i) => [i.sku, i.quantity]),
      [
        ['VM-1001', 100],
        ['VM-1002', 0],
      ],
    );
    await panel().getByTestId('freight-goods-totals').getByText('数量: 100').waitFor();
    assert.equal(await costLines.first().getByLabel('金额').inputValue(), '3000');

    await choose(panel().getByRole('combobox', { name: '分摊基准' }), '按数量');
    await button('执行分摊').click();
    const result = panel().getByTestId('freight-allocation');
    await result.getByText('分摊结果(按数量)').waitFor();
    const first = result.locator('.ant-table-row', { hasText: 'VM-1001' });
    assert.match(await first.innerText(), /100\.00%[\s\S]*3,000\.00[\s\S]*30\.00/);
    await button('返回').click();
    await button('货柜').click();
  });

  it('keeps a credential dialog on a failed save and shows tokens by their last 4 characters only', async () => {
    await openPageByRoute(page, '/thirdparty', '第三方仓集成(K5/OPS/XL/YC)');
    await row('K5 美西主账号').waitFor();
    assert.ok(!(await rows().allInnerTexts()).join('\n').includes('k5t-a1b2c3d4e5f6g7h8'));
    await row('K5 美西主账号', '••••g7h8').waitFor();

    await panel().getByRole('button', { name: /新增凭证/ }).click();
    await save();
    await waitForNotice(page, '请选择第三方系统');
    await choose(dialog().locator('#tp-credential-systemId'), '云仓 (YC)');
    await dialog().getByLabel('名称(自定义)').fill('云仓美东');
    await dialog().getByLabel('AppSecret').fill('yc-secret-000111');
    await dialog().getByLabel('Token').fill('yc-token-9a8b7c6d');
    await server.admin.injectFault({
      method: 'POST',
      path: '*/vezade/thirdparty/apis',
      status: 500,
      body: '凭证服务繁忙',
    });
    await save();
    await waitForNotice(page, '凭证服务繁忙');
    assert.equal(await dialog().getByLabel('Token').inputValue(), 'yc-token-9a8b7c6d');
    await save();
    await waitForNotice(page, '保存成功');
    await row('云仓美东', '••••7c6d').waitFor();
    await panel().getByRole('tab', { name: /凭证管理 \(3\)/ }).waitFor();
  });

  it('syncs a credential’s warehouses and binds one to a local warehouse', async () => {
    await openPageByRoute(page, '/thirdparty', '第三方仓集成(K5/OPS/XL/YC)');
    await page.getByRole('tab', { name: '仓库与绑定' }).click();
    await panel().getByText('请先选择凭证').waitFor();
    await choose(panel().getByRole('combobox', { name: '凭证' }), '[YC] 云仓美东');
    await panel().getByText('点同步从远端拉取').waitFor();
    await panel().getByRole('button', { name: /从远端同步仓库/ }).click();
    await waitForNotice(page, '新增 2,更新 0');
    await row('YC-USTX', '未绑定').waitFor();

    await row('YC-USTX').getByRole('button', { name: /绑\s*定/ }).click();
    await dialog().getByText('第三方仓:YC-USTX (YC 德州仓)').waitFor();
    const bind = dialog().getByRole('button', { name: spaced('绑定') });
    assert.equal(await bind.isDisabled(), true);
    await choose(dialog().getByRole('combobox'), '深圳龙华自营仓');
    await bind.click();
    await waitForNotice(page, '保存成功');
    await row('YC-USTX', 'wh-sz01…').waitFor();

    await row('YC-USTX').getByLabel('解除绑定').click();
    await answer('解除绑定?', /解\s*绑/);
    await row('YC-USTX', '未绑定').waitFor();
    await page.getByRole('tab', { name: /凭证管理/ }).click();
    await row('K5 美西主账号').waitFor();
  });

  it('adds a batch with its expiry date, and quantity 1 when left at 0', async () => {
    await openPageByRoute(page, '/thirdparty/stock', '三方仓库存与批次');
    await row('VM-1002').waitFor();
    await page.getByRole('tab', { name: '海外仓批次' }).click();
    await row('B20261101').waitFor();
    await page.locator('#tp-batch-batchNo').fill('B20270301');
    await page.locator('#tp-batch-skuCode').fill('VM-1005');
    await page.locator('#tp-batch-quantity').fill('0');
    await page.locator('#tp-batch-expiryDate').click();
    await page.locator('#tp-batch-expiryDate').fill('2029-03-01');
    await page.keyboard.press('Enter');
    const sent = page.waitForRequest(
      (req) => req.url().endsWith('/vezade/thirdparty/batches') && req.method() === 'POST',
    );
    await panel().getByTestId('batch-box').getByRole('button', { name: /新增批次/ }).click();
    assert.deepEqual((await sent).postDataJSON(), {
      batchNo: 'B20270301',
      skuCode: 'VM-1005',
      quantity: 1,
      expiryDate: '2029-03-01',
    });
    await row('B20270301', 'VM-1005', '2029-03-01').waitFor();
    await page.getByRole('tab', { name: '库存快照' }).click();
    await row('VM-1002').waitFor();
  });

  // Each list: a failed reload shows the service's failure over the rows it keeps, and Retry brings
  // the list back.
  const LISTS = [
    ['/fba-inbound', 'FBA 入仓', '*/vezade/fba-inbound/plans*'],
    ['/fba-inbound/dashboard', 'FBA 货件看板', '*/vezade/fba-inbound/dashboard'],
    ['/fba-inbound/landed-cost', '头程分摊', '*/vezade/fba-inbound/allocations'],
    ['/freight', '头程费用分摊', '*/vezade/freight/containers'],
    ['/thirdparty', '第三方仓集成(K5/OPS/XL/YC)', '*/vezade/thirdparty/apis'],
    ['/thirdparty/stock', '三方仓库存与批次', '*/vezade/thirdparty/stock'],
  ];
  it('shows a failed load on every list with its rows kept, and recovers on retry', async () => {
    for (const [route, title, path] of LISTS) {
      await openPageByRoute(page, route, title);
      await rows().first().waitFor();
      const shown = await rows().count();
      await server.admin.injectFault({ method: 'GET', path, status: 500, body: { message: '服务繁忙' } });
      await panel().getByRole('button', { name: /刷\s*新/ }).first().click();
      const bar = panel().locator('.ant-alert-error', { hasText: '500 服务繁忙' });
      await bar.waitFor().catch((e) => assert.fail(`${route}: ${e.message}`));
      assert.match(await bar.innerText(), /500/, route);
      assert.equal(await rows().count(), shown, route);
      await bar.getByRole('button', { name: /重\s*试/ }).click();
      await bar.waitFor({ state: 'detached' });
      assert.equal(await rows().count(), shown, route);
    }
  });

  it('shows a failed freight detail load and keeps the edits through a failed save', async () => {
    await openPageByRoute(page, '/freight', '头程费用分摊');
    await button('全部头程单').click();
    await server.admin.injectFault({
      method: 'GET',
      path: '*/vezade/freight/orders/fo-002',
      status: 500,
      body: { message: '详情服务繁忙' },
    });
    await row('FL-2026-1202').getByRole('button', { name: '明细/分摊' }).click();
    const bar = panel().locator('.ant-alert-error', { hasText: '加载头程单详情失败: 500 详情服务繁忙' });
    await bar.waitFor();
    await bar.getByRole('button', { name: /重\s*试/ }).click();
    await panel().getByTestId('goods-line').first().waitFor();

    await panel().getByTestId('cost-line').first().getByLabel('金额').fill('2500');
    await server.admin.injectFault({
      method: 'POST',
      path: '*/fo-002/cost-items',
      status: 400,
      body: { message: '费用服务繁忙' },
    });
    await button('保存费用明细').click();
    await panel().locator('.ant-alert-error', { hasText: '费用服务繁忙' }).waitFor();
    assert.equal(await panel().getByTestId('cost-line').first().getByLabel('金额').inputValue(), '2500');
  });

  it('raised no page errors', () => {
    // The injected failures and the refused requests are the only console errors expected.
    assert.deepEqual(
      errors.filter((e) => !/status of (500|409|400)/.test(e)),
      [],
    );
  });
});
