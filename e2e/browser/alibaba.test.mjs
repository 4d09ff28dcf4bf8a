// 1688 sourcing in Chromium against the sandbox: an account authorised through the sandbox's consent
// page (the state of the start answer goes back with the code; a forged one is refused), orders
// synced and imported, a 1688 order bound to a purchase-order line with logistics, a refund and a
// pay date, then unbound; a failed binding load offers no binding; addresses cleared on edit.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { pageKit } from '../lib/page.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, spaced, waitForNotice } from '../lib/app.mjs';

describe('1688 sourcing pages in a browser', () => {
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

  const { panel, row, dialog, save, choose, answer, api } = pageKit(() => page, {
    apiBase: () => server.apiBase,
  });

  /** Clicks `button` and answers the code shown on the consent page it opens outside. */
  const consentCode = async (button) => {
    const [consent] = await Promise.all([page.context().waitForEvent('page'), button.click()]);
    const code = await consent.locator('#auth-code').textContent();
    await consent.close();
    return code.trim();
  };

  it('authorises an account: the state of the start answer returns with the pasted code', async () => {
    await openPageByRoute(page, '/alibaba/auth', '1688 账号授权');
    await row('velmor_buyer01').waitFor();
    const code = await consentCode(panel().getByRole('button', { name: '授权 1688' }));
    await waitForNotice(page, '已打开 1688 授权页');
    const state = await dialog().getByLabel('state(可选,自动填入)').inputValue();
    assert.match(state, /^[0-9a-f]{32}$/);

    // A forged state is refused and the dialog keeps what was typed.
    await dialog().getByLabel('授权码').fill(code);
    await dialog().getByLabel('state(可选,自动填入)').fill('forged');
    await save();
    await waitForNotice(page, '回调失败: 400 state 无效或已过期');
    assert.equal(await dialog().getByLabel('授权码').inputValue(), code);

    await dialog().getByLabel('state(可选,自动填入)').fill(state);
    await save();
    await waitForNotice(page, '已保存(模拟模式): velmor_buyer03');
    await row('velmor_buyer03').waitFor();
  });

  it('the service refuses a completion without the state of its start, or with another one', async () => {
    const start = await api('POST', '/vezade/alibaba/oauth/initiate', {});
    assert.match(start.body.url, /\/vezade\/alibaba\/oauth\/consent\?state=/);
    for (const state of [undefined, 'forged']) {
      const refused = await api('POST', '/vezade/alibaba/oauth/callback', { code: 'whatever', state });
      assert.equal(refused.status, 400);
    }
  });

  it('lists 1688 orders: a failed load shows its retry, sync needs an account', async () => {
    await server.admin.injectFault({
      method: 'GET',
      path: '/api/v1/vezade/alibaba/orders',
      status: 500,
      body: '订单服务繁忙',
    });
    await openPageByRoute(page, '/alibaba/orders', '1688 订单');
    const failure = panel().getByRole('alert').filter({ hasText: 'load failed: 500 订单服务繁忙' });
    await failure.waitFor();
    await failure.getByRole('button', { name: spaced('重试') }).click();
    await row('3301000000000001').waitFor();
    // This page names only some statuses; the pickup one shows raw.
    await row('3301000000000004', 'waitlogisticstakein').waitFor();

    await panel().getByRole('button', { name: '同步订单' }).click();
    await waitForNotice(page, '请选择要同步的 1688 账号');
    await choose(panel().getByRole('combobox', { name: '选择 1688 账号' }), '维尔摩采购二号');
    await row('3301000000000001').waitFor({ state: 'detached' });
    await panel().getByRole('button', { name: '同步订单' }).click();
    await waitForNotice(page, '新增 1');
  });

  it('imports: detail with items, then the binding page pre-filled with order and account', async () => {
    await openPageByRoute(page, '/alibaba/import', '导入 1688 订单');
    // The first account is chosen at once: the one authorised above, which has no orders yet.
    await panel().locator('.ant-select', { hasText: '1688 采购账号 3' }).waitFor();
    await row('3301000000000001').waitFor({ state: 'detached' });
    await choose(panel().getByRole('combobox', { name: '选择 1688 账号' }), '维尔摩采购一号');
    await row('3301000000000001').waitFor();
    await row('3301000000000004').waitFor({ state: 'detached' }); // another account's
    await row('3301000000000003', '等待买家收货').getByRole('button', { name: '详情' }).click();
    await dialog().getByText('收纳筐').waitFor();
    await dialog().getByRole('button', { name: '绑定采购明细' }).click();
    await panel().getByRole('heading', { name: '1688 SKU 绑定' }).waitFor();
    assert.equal(await panel().locator('#bind-order-id').count(), 0); // no line chosen yet
  });

  it('binds a 1688 order to a purchase-order line, pulls logistics, refunds, sets a pay date, unbinds', async () => {
    await choose(panel().locator('#bind-supplier').locator('..'), '华强电子', '华强');
    await choose(panel().getByRole('combobox', { name: '采购单' }), 'PO20261201-001');
    await panel().getByRole('radio', { name: 'VM-1001' }).check();
    const card = panel().getByTestId('binding-card');
    const orderField = card.locator('#bind-order-id');
    await orderField.waitFor();
    assert.equal(await orderField.inputValue(), '3301000000000003');
    await card.getByText('维尔摩采购一号').waitFor();
    await card.getByRole('button', { name: '绑定到 1688 订单' }).click();
    await waitForNotice(page, '已绑定 1688 订单');
    await card.getByTestId('bound-order').filter({ hasText: '3301000000000003' }).waitFor();

    await card.getByRole('button', { name: '抓取物流' }).click();
    await waitForNotice(page, '物流已抓取');
    await card.getByTestId('logistics-events').getByText('快件到达 金华转运中心').waitFor();

    await card.getByRole('button', { name: '发起退款' }).click();
    await dialog().getByLabel('退款金额').fill('0');
    await save();
    await waitForNotice(page, '请填写退款金额');
    await dialog().getByLabel('退款金额').fill('12.5');
    await choose(dialog().locator('#refund-reason').locator('..'), '质量问题');
    await save();
    await waitForNotice(page, '退款已提交');

    await card.getByRole('button', { name: '填写付款日' }).click();
    await dialog().locator('#pay-date').fill('2026-12-20');
    await page.keyboard.press('Enter');
    await save();
    await waitForNotice(page, '付款日已保存');
    await card.getByText('结算付款日: 2026-12-20').waitFor();

    await card.getByRole('button', { name: spaced('解绑') }).click();
    await answer('解除绑定?', spaced('确认'));
    await waitForNotice(page, '已解绑');
    await card.getByRole('button', { name: '绑定到 1688 订单' }).waitFor();
    assert.equal(await orderField.inputValue(), '3301000000000003');
    const info = await api('GET', '/vezade/alibaba/entry/poi-101/alibaba');
    assert.equal(info.body.alibabaOrderid, '');
  });

  it('a failed binding load offers no binding until it loads', async () => {
    const card = panel().getByTestId('binding-card');
    await server.admin.injectFault({
      method: 'GET',
      path: '/api/v1/vezade/alibaba/entry/*/alibaba',
      status: 500,
      body: '绑定服务繁忙',
    });
    await panel().getByRole('radio', { name: 'VM-1002' }).check();
    const failure = card.getByRole('alert').filter({ hasText: '绑定服务繁忙' });
    await failure.waitFor();
    assert.equal(await card.getByRole('button', { name: /绑定到 1688 订单|解\s*绑/ }).count(), 0);
    await failure.getByRole('button', { name: spaced('重试') }).click();
    await card.getByRole('button', { name: '绑定到 1688 订单' }).waitFor();
  });

  it('edits an address: a cleared field is sent as null, a failed save keeps the dialog', async () => {
    await openPageByRoute(page, '/alibaba/addresses', '1688 收货地址');
    await row('张伟', '浙江省 / 金华市 / 义乌市').waitFor();
    await row('李娜', '宁波市').waitFor();
    await row('张伟').getByRole('button', { name: spaced('编辑') }).click();
    await dialog().getByLabel('邮编').fill('');
    await server.admin.injectFault({
      method: 'PATCH',
      path: '/api/v1/vezade/alibaba/addresses/*',
      status: 500,
      body: '地址服务繁忙',
    });
    await save();
    await waitForNotice(page, '保存失败: 500 地址服务繁忙');
    assert.equal(await dialog().getByLabel('邮编').inputValue(), '');
    const [patch] = await Promise.all([page.waitForRequest((r) => r.method() === 'PATCH'), save()]);
    assert.equal(patch.postDataJSON().postCode, null);
    await waitForNotice(page, '已更新');
    const stored = (await api('GET', '/vezade/alibaba/addresses')).body.find((a) => a.contactName === '张伟');
    assert.equal(stored.postCode, null);

    await row('张伟').getByRole('button', { name: '设为默认' }).click();
    await waitForNotice(page, '已设为默认');
    await row('张伟').getByRole('button', { name: '设为默认' }).waitFor({ state: 'detached' });
    await row('王敏').getByRole('button', { name: '设为默认' }).waitFor();
  });

  it('products and payments: sync needs an account; an unmapped offer shows its chip', async () => {
    await openPageByRoute(page, '/alibaba/products', '1688 商品');
    await row('610000000003', '未映射').waitFor();
    await panel().getByRole('button', { name: '同步商品' }).click();
    await waitForNotice(page, '请先选择 1688 账号');
    await openPageByRoute(page, '/alibaba/payments', '1688 支付记录');
    await row('PAY2026120100001', '成功').waitFor();
    await choose(panel().getByRole('combobox', { name: '选择 1688 账号' }), '维尔摩采购二号');
    await row('PAY2026120100001').waitFor({ state: 'detached' });
    await panel().getByRole('button', { name: '同步支付' }).click();
    await waitForNotice(page, '已同步: 拉取 2 / 新增 0');
  });

  it('raised no page errors', () => {
    // The injected 500s and the refused requests are the only console errors expected.
    assert.deepEqual(
      errors.filter((e) => !/status of (500|400)/.test(e)),
      [],
    );
  });
});
