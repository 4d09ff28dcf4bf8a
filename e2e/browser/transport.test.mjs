// Transport master data and overseas dispatch in Chromium against the sandbox: a company (its failed
// save kept), a channel edited with a cleared remark, rate tiers and the calculator choosing the tier
// whose range holds the weight, a company whose channels fail to load named on the list, the
// services' write-only secret, a carrier reaching the carriers list, a customs declaration through
// its states, a dispatch form with boxes and cases approved, and the fee report with a failed load.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { pageKit } from '../lib/page.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, spaced, waitForNotice } from '../lib/app.mjs';

describe('transport master data and overseas dispatch in a browser', () => {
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

  const kit = pageKit(() => page, { apiBase: () => server.apiBase });
  const { panel, row, dialog, save, dropdown, choose, answer, api } = kit;

  it('creates a company (failed save kept), a channel and tiers; the calculator takes the weight tier', async () => {
    await openPageByRoute(page, '/transportation/companies', '物流公司');
    await row('云途物流').waitFor();
    await panel().getByRole('button', { name: '新建物流公司' }).click();
    await dialog().getByLabel('公司编码').fill('KX');
    await dialog().getByLabel('公司名称 *').fill('快线国际');
    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/ship/companies',
      status: 500,
      body: '物流服务繁忙',
    });
    await save();
    await waitForNotice(page, '物流服务繁忙');
    assert.equal(await dialog().getByLabel('公司名称 *').inputValue(), '快线国际');
    await save();
    await waitForNotice(page, '创建成功');
    await row('快线国际').waitFor();
    const company = (await api('POST', '/vezade/ship/companies/list', { search: '快线' })).body[0];
    assert.equal(company.companyType, 'freight_forwarder');

    const channel = await api('POST', '/vezade/ship/channels', {
      channelName: '快线美西空派',
      transcompanyId: company.id,
      channelKind: 'air',
      notes: '含税',
    });
    assert.equal(channel.status, 201);
    for (const tier of [
      { minWeightKg: 0, maxWeightKg: 10, baseFee: 20, perKgFee: 8 },
      { minWeightKg: 10, maxWeightKg: 50, baseFee: 15, perKgFee: 5 },
    ]) {
      const created = await api('POST', '/vezade/ship/transdetails', { channelId: channel.body.id, ...tier });
      assert.equal(created.status, 201);
    }

    // Editing the channel with its remark cleared clears it.
    await openPageByRoute(page, '/transportation/channels', '物流渠道');
    await row('快线美西空派', '快线国际').getByRole('button', { name: '编辑' }).click();
    await dialog().getByLabel('备注').fill('');
    await save();
    await waitForNotice(page, '更新成功');
    const channels = (await api('GET', `/vezade/ship/channels?transcompanyId=${company.id}`)).body;
    assert.equal(channels[0].remark, null);

    // The list is filtered to another channel; the calculator still finds the new channel's tiers
    // and takes the second one for 12 kg: 15 + 11 × 5.
    await openPageByRoute(page, '/transportation/rates', '运费价目表');
    await row('美国空派专线').first().waitFor();
    await choose(panel().getByRole('combobox', { name: '按渠道筛选' }), '德国整柜海运');
    await row('德国整柜海运').waitFor();
    await dropdown().waitFor({ state: 'detached' });
    const calculator = panel().getByTestId('freight-calculator');
    await choose(calculator.getByLabel('渠道'), '快线美西空派');
    await calculator.getByLabel('重量 (kg)').fill('12');
    await calculator.getByRole('button', { name: '计算运费' }).click();
    await calculator.getByTestId('calc-result').getByText('运费:70.00 USD').waitFor();
    await calculator.getByLabel('重量 (kg)').fill('80');
    await calculator.getByRole('button', { name: '计算运费' }).click();
    const noTier = '该渠道没有覆盖 80 kg / 0 m³ 的运费价目';
    await calculator.getByTestId('calc-error').getByText(noTier).waitFor();
  });

  it('names a company whose channels failed, keeps the list and retries a failed load', async () => {
    await openPageByRoute(page, '/transportation/channels', '物流渠道');
    await row('德国整柜海运').waitFor();
    await server.admin.injectFault({
      method: 'GET',
      path: '/api/v1/vezade/ship/channels',
      status: 503,
      body: '渠道服务维护中',
    });
    await panel().getByRole('button', { name: /刷\s*新/ }).click();
    const failures = panel().getByTestId('company-failures');
    await failures.getByText(/以下物流公司的记录加载失败:\S+ \(503\)/).waitFor();
    await row('德国整柜海运').waitFor();

    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/ship/companies/list',
      status: 500,
      body: '公司服务繁忙',
    });
    await panel().getByRole('button', { name: /刷\s*新/ }).click();
    await panel().getByText(/公司服务繁忙/).waitFor();
    await panel().getByRole('button', { name: spaced('重试') }).click();
    await panel().getByTestId('company-failures').waitFor({ state: 'detached' });
    await row('美国空派专线').waitFor();
  });

  it('keeps the service secret write-only and sends the chosen company with a new configuration', async () => {
    await openPageByRoute(page, '/transportation/services', '智汇物流服务');
    await row('智汇物流(中远)').getByRole('button', { name: spaced('测试') }).click();
    await waitForNotice(page, 'App Secret 未配置');
    await row('智汇物流(中远)', '异常').waitFor();

    await panel().getByRole('button', { name: '新增服务配置' }).click();
    await choose(dialog().getByLabel('物流公司 *'), '快线国际');
    await dialog().getByLabel('App Key').fill('kx-key');
    await dialog().getByLabel('App Secret').fill('kx-secret-1');
    await save();
    await waitForNotice(page, '创建成功');
    await row('kx-key').getByRole('button', { name: spaced('测试') }).click();
    await waitForNotice(page, '连接测试通过');
    await row('kx-key', '正常').waitFor();

    const kx = (await api('POST', '/vezade/ship/companies/list', { search: '快线' })).body[0];
    const configs = (await api('GET', `/vezade/ship/zhihui-services?transcompanyId=${kx.id}`)).body;
    assert.equal(configs.length, 1);
    assert.ok(!JSON.stringify(configs).includes('kx-secret-1'));
    assert.ok(!('appSecret' in configs[0]) && !('appSecretDigest' in configs[0]));
  });

  it('creates a carrier that the carriers list serves to the shipment forms, its key never answered', async () => {
    await openPageByRoute(page, '/carriers', '承运商 / 物流');
    await row('DHL Express').waitFor();
    await panel().getByRole('button', { name: '新建承运商' }).click();
    await dialog().getByLabel('代码(如 DHL/UPS) *').fill('FDX');
    await dialog().getByLabel('名称 *').fill('FedEx 国际');
    await choose(dialog().getByLabel('类型'), '快递');
    await dialog().getByLabel('API 密钥(自动加密)').fill('fdx-secret-key');
    await save();
    await waitForNotice(page, '创建成功');
    await row('FedEx 国际', '已配置').waitFor();
    const carriers = (await api('GET', '/vezade/carriers')).body;
    const fedex = carriers.find((c) => c.carrierCode === 'FDX');
    assert.equal(fedex.hasApiKey, true);
    assert.ok(!JSON.stringify(carriers).includes('fdx-secret-key'));
  });

  it('takes a customs declaration through its states; only a draft is deleted', async () => {
    await openPageByRoute(page, '/ship/customs', '报关单');
    await panel().getByRole('button', { name: '新建报关单' }).click();
    await dialog().getByLabel('报关单号').fill('CD-E2E-01');
    await dialog().getByLabel('申报金额').fill('1500');
    await save();
    await waitForNotice(page, '创建成功');
    const declaration = () => row('CD-E2E-01');
    await declaration().getByText('草稿').waitFor();
    for (const [step, state] of [
      ['申报', '已申报'],
      ['审核', '已审核'],
      ['清关', '已清关'],
    ]) {
      await declaration().getByRole('button', { name: step }).click();
      await answer('推进报关状态?', spaced('确认'));
      await waitForNotice(page, `${step}成功`);
      await declaration().getByText(state).waitFor();
    }
    await declaration().getByRole('button', { name: '删除' }).click();
    await waitForNotice(page, '只有草稿报关单可以删除');
  });

  it('builds a dispatch form with boxes and cases (box 2 of 3 deleted, the next is 4) and approves it', async () => {
    await openPageByRoute(page, '/dispatch-oversea/forms', '海外仓调拨单');
    await row('DO20261101001').waitFor();
    await panel().getByRole('button', { name: '新建调拨单' }).click();
    await dialog().getByLabel('单号(留空自动生成)').fill('DO-E2E-01');
    await save();
    await waitForNotice(page, '请选择出库仓与目标仓');
    await choose(dialog().locator('#dispatch-create-fromWarehouseId'), '深圳');
    await dropdown().waitFor({ state: 'detached' });
    await choose(dialog().locator('#dispatch-create-toWarehouseId'), '洛杉矶');
    await dialog().getByLabel('国家(US/JP/UK 等)').fill('US');
    await save();
    await waitForNotice(page, '创建成功');
    await panel().getByRole('heading', { name: '调拨单 DO-E2E-01' }).waitFor();

    await panel().locator('.ant-segmented-item', { hasText: '装箱' }).click();
    const boxes = panel().getByTestId('dispatch-box');
    for (const n of [1, 2, 3]) {
      await panel().getByRole('button', { name: '添加新箱' }).click();
      assert.equal(await dialog().getByLabel('箱号').inputValue(), String(n));
      await dialog().getByLabel('重量').fill('5');
      await save();
      await waitForNotice(page, '创建成功');
      await boxes.nth(n - 1).waitFor();
    }
    await boxes.filter({ hasText: '#2' }).getByRole('button', { name: '删除箱?' }).click();
    await answer('删除箱?', spaced('删除'));
    await waitForNotice(page, '删除成功');
    await boxes.filter({ hasText: '#2' }).waitFor({ state: 'detached' });
    await panel().getByRole('button', { name: '添加新箱' }).click();
    assert.equal(await dialog().getByLabel('箱号').inputValue(), '4');
    await save();
    await waitForNotice(page, '创建成功');
    await boxes.filter({ hasText: '#4' }).waitFor();

    const first = boxes.filter({ hasText: '#1' });
    await first.getByLabel('SKU').fill('VM-KTL-01-US');
    await first.getByRole('button', { name: '加 SKU' }).click(); // no quantity: nothing happens
    await first.getByLabel('数量').fill('12');
    await first.getByRole('button', { name: '加 SKU' }).click();
    await waitForNotice(page, '保存成功');
    await first.getByText('VM-KTL-01-US × 12').waitFor();

    await panel().locator('.ant-segmented-item', { hasText: '物流' }).click();
    await panel().getByLabel('单价').fill('2.5');
    await panel().getByLabel('运输重量').fill('10');
    await panel().getByTestId('dispatch-total').getByText('总费用: 25.00').waitFor();
    await panel().getByRole('button', { name: spaced('保存') }).click();
    await waitForNotice(page, '保存成功');

    // The service submits the form; approved, its boxes are frozen but the logistics still saves.
    const id = (await api('POST', '/vezade/dispatch-oversea/list', { formNo: 'DO-E2E-01' })).body.rows[0].id;
    assert.equal((await api('POST', `/vezade/dispatch-oversea/${id}/submit`, {})).status, 200);
    await panel().getByRole('button', { name: /刷\s*新/ }).click();
    await panel().getByRole('button', { name: '审核通过' }).click();
    await waitForNotice(page, '审核通过');
    await panel().getByText('approved').waitFor();
    await panel().locator('.ant-segmented-item', { hasText: '装箱' }).click();
    assert.equal(await panel().getByRole('button', { name: '添加新箱' }).count(), 0);
    await panel().locator('.ant-segmented-item', { hasText: '物流' }).click();
    await panel().getByLabel('其他费用').fill('5');
    await panel().getByRole('button', { name: spaced('保存') }).click();
    await waitForNotice(page, '保存成功');
  });

  it('reports the fees by form, SKU and country; a failed load clears the figures and retries', async () => {
    await openPageByRoute(page, '/dispatch-oversea/report', '海外仓调拨运费报表');
    await panel().getByTestId('fee-summary').getByText('汇总: 3 单 · 总费用 209.50').waitFor();
    await row('DO-E2E-01', '30.00').waitFor();

    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/dispatch-oversea/reports/fee-detail',
      status: 500,
      body: '报表服务繁忙',
    });
    await panel().locator('#report-country').fill('US');
    await panel().getByRole('button', { name: spaced('查询') }).click();
    await panel().getByTestId('report-failure').getByText(/报表服务繁忙/).waitFor();
    assert.equal(await row('DO-E2E-01').count(), 0);
    await panel().getByTestId('report-failure').getByRole('button', { name: spaced('重试') }).click();
    await panel().getByTestId('fee-summary').getByText('汇总: 2 单 · 总费用 130.00').waitFor();

    await panel().locator('.ant-segmented-item', { hasText: '按国家汇总' }).click();
    await row('US', '130.00').waitFor();
    // The failures this file provokes are the only ones.
    assert.deepEqual(errors.filter((e) => !e.includes('Failed to load resource')), []);
  });
});
