// Purchase plans, smart restock and stocking plans in Chromium against the sandbox: a plan created
// (bad quantities refused, a failed save kept) and moved from draft to po_generated with a reject on
// the way and an added warehouse allocation; restock previewed and recomputed, a failed list load
// retried, the plan's items shown with days of supply; a business link opening the restock view; a
// stocking plan item refused at quantity 0, added and cleared; a rejected ship-plan form approved and
// marked out; and the ship-cycle look-up sending one encoded request once typing pauses.
import assert from 'node:assert/strict';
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

describe('purchase plans, smart restock and stocking plans in a browser', () => {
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
    // Business links arrive through the host's deep-link event.
    await page.addInitScript(installBridge, server.baseUrl);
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
  const button = (name) => panel().getByRole('button', { name });
  const promptAnswer = async (title, text) => {
    const box = page.getByRole('dialog').filter({ hasText: title });
    await box.locator('textarea').fill(text);
    await box.getByRole('button', { name: spaced('确认') }).click();
    await box.waitFor({ state: 'detached' });
  };

  it('a plan is created with refused quantities and a kept failed save, then moved to po_generated', async () => {
    await openPageByRoute(page, '/purchase/plans', '采购计划');
    // Until the list has loaded its empty state offers creation too.
    await row('十二月保温杯补货').waitFor();
    await button('新建计划').click();
    await dialog().locator('#plan-create-planName').fill('E2E 冬季备货');
    const line = dialog().getByTestId('plan-item');
    await choose(line.getByRole('combobox', { name: /搜索 SKU/ }), 'VM-1003', 'VM-1003');
    await choose(line.getByRole('combobox', { name: '选择仓库' }), '深圳龙华自营仓');
    for (const bad of ['0', '-2', '']) {
      await line.getByLabel('数量').fill(bad);
      await save();
      await waitForNotice(page, '请至少添加一个 SKU 明细');
    }
    await line.getByLabel('数量').fill('10');
    await server.admin.injectFault({ method: 'POST', path: '/api/v1/vezade/purchase/plans', status: 500, body: '计划服务繁忙' });
    await save();
    await waitForNotice(page, '保存失败: 500 计划服务繁忙');
    assert.equal(await dialog().locator('#plan-create-planName').inputValue(), 'E2E 冬季备货');
    await save();
    await waitForNotice(page, '采购计划已创建');

    const plan = () => row('E2E 冬季备货');
    await plan().filter({ hasText: '草稿' }).waitFor();
    await plan().getByRole('button', { name: spaced('提交') }).click();
    await waitForNotice(page, 'submit 成功');
    await plan().getByRole('button', { name: spaced('驳回') }).click();
    await promptAnswer('驳回原因?', '数量需复核');
    await waitForNotice(page, 'reject 成功');
    await plan().filter({ hasText: '草稿' }).waitFor();
    await plan().getByRole('button', { name: spaced('提交') }).click();
    await waitForNotice(page, 'submit 成功');
    await plan().getByRole('button', { name: '审批通过' }).click();
    await promptAnswer('审批意见(可选)', '同意');
    await waitForNotice(page, 'approve 成功');
    await plan().getByRole('button', { name: '开始寻源' }).click();
    await waitForNotice(page, 'sourcing 成功');
    await plan().getByRole('button', { name: '生成采购单' }).click();
    await waitForNotice(page, 'generate-po 成功');
    await plan().filter({ hasText: '已生成采购单' }).waitFor();

    // The detail: the created allocation, and one more to another warehouse.
    await plan().getByRole('button', { name: '详情' }).click();
    await panel().getByRole('heading', { name: /采购计划详情 · PL/ }).waitFor();
    const item = row('VM-1003');
    await item.filter({ hasText: '10' }).waitFor();
    await item.getByRole('button', { name: '分配仓库' }).click();
    await choose(dialog().getByRole('combobox', { name: '选择仓库' }), '洛杉矶海外仓');
    await dialog().getByLabel('分配数量').fill('4');
    await save();
    await waitForNotice(page, '已分配到仓库');
    await panel().getByRole('tab', { name: '仓库分配' }).click();
    await row('洛杉矶海外仓', '4').waitFor();
    await row('深圳龙华自营仓', '10').waitFor();
    const plans = (await api('POST', '/vezade/purchase/plans/list', { search: 'E2E' })).body;
    const detail = (await api('GET', `/vezade/purchase/plans/${plans[0].id}/detail`)).body;
    assert.equal(detail.status, 'po_generated');
    assert.deepEqual(
      detail.warehouseMaterials.map((a) => [a.warehouseId, a.qty]),
      [
        ['wh-sz01', 10],
        ['wh-la01', 4],
      ],
    );
  });

  it('restock: a failed load retried, preview stores nothing, recompute adds the day plan with its items', async () => {
    await openPageByRoute(page, '/replenishment', '智能补货');
    await row('weekly-2026-12-03').waitFor();
    const today = `manual-${new Date().toISOString().slice(0, 10)}`;
    await server.admin.injectFault({ method: 'GET', path: '/api/v1/vezade/replenishment/plans', status: 503 });
    await button(/刷\s*新$/).click();
    await panel().locator('.ant-alert-error', { hasText: '503' }).waitFor();
    assert.ok((await rows().count()) >= 5, 'the last rows stay under the failure');
    await panel().locator('.ant-alert-error').getByRole('button', { name: spaced('重试') }).click();
    await panel().locator('.ant-alert-error').waitFor({ state: 'detached' });

    await button('预览(试算)').click();
    await waitForNotice(page, '预览 - 发现');
    assert.equal(await row(today).count(), 0);
    await button('重新计算').click();
    await waitForNotice(page, '已生成 - 发现');
    await row(today, '草稿').waitFor();
    await row(today).getByRole('button', { name: spaced('查看') }).click();
    const timer = dialog().locator('.ant-table-row', { hasText: 'VM-1005' });
    // 40 on hand, 160 sold in 30 days: 7.5 days; a SKU without sales has no figure.
    await timer.filter({ hasText: '7.5' }).waitFor();
    await dialog().locator('.ant-table-row', { hasText: '—' }).first().waitFor();
    await dialog().locator('.ant-modal-footer .ant-btn').click();
    await dialog().waitFor({ state: 'hidden' });
  });

  it('a business link with view replenishment opens the restock view below its note', async () => {
    await page.evaluate(
      (links) => window.__fireHostEvent('deep-link://new-url', JSON.stringify(links)),
      ['velmor-supply://business?view=replenishment&sku=VM-1005'],
    );
    const business = page.getByTestId('business-page').filter({ visible: true });
    await business.getByText('当前为企业补货计划', { exact: false }).waitFor();
    await business.getByTestId('replenishment').locator('.ant-table-row', { hasText: 'weekly-2026-12-03' }).waitFor();
  });

  it('a stocking plan item is refused at quantity 0, added as a ship item and cleared', async () => {
    await openPageByRoute(page, '/order-plan', '备货计划');
    await panel().getByText('发货计划', { exact: true }).click();
    await row('VM-1004').waitFor();
    await button('新增计划项').click();
    await dialog().locator('#order-plan-item-sku').fill('VM-1003');
    await choose(dialog().getByRole('combobox', { name: '选择仓库' }), '深圳龙华自营仓');
    const sent = [];
    page.on('request', (r) => r.url().endsWith('/order-plan/item') && sent.push(r.method()));
    for (const bad of ['0', '-3']) {
      await dialog().locator('#order-plan-item-quantity').fill(bad);
      await save();
      await waitForNotice(page, '数量必须是大于 0 的数字');
    }
    assert.deepEqual(sent, []);
    await dialog().locator('#order-plan-item-quantity').fill('6');
    await save();
    await waitForNotice(page, '保存成功');
    await row('VM-1003', '6').waitFor();
    await button(spaced('清空')).click();
    await answer('清空全部备货计划?', spaced('删除'));
    await waitForNotice(page, '成功');
    await panel().getByText('无数据').waitFor();
    assert.equal((await api('POST', '/vezade/order-plan/list', { page: 1, pageSize: 30, ftype: 0 })).body.total, 0);
  });

  it('a rejected ship-plan form is approved and then marked out', async () => {
    await openPageByRoute(page, '/order-plan/forms', '发货计划单');
    const form = () => row('SPF20261205');
    await form().filter({ hasText: 'rejected' }).waitFor();
    assert.equal(await form().getByRole('button', { name: '标记出库' }).count(), 0);
    await form().getByRole('button', { name: '审核通过' }).click();
    await waitForNotice(page, '审核通过');
    await form().filter({ hasText: 'approved' }).waitFor();
    await form().getByRole('button', { name: '标记出库' }).click();
    await waitForNotice(page, '已标记出库');
    await form().filter({ hasText: '✓' }).waitFor();
    assert.equal(await form().getByRole('button', { name: '审核通过' }).count(), 0);
  });

  it('the ship-cycle look-up sends one encoded request once typing pauses', async () => {
    assert.equal((await api('POST', '/vezade/order-plan/shipcycle', { sku: 'A#1 X', minCycle: 9 })).status, 201);
    await openPageByRoute(page, '/order-plan/shipcycle', '备货周期参数');
    const asked = [];
    page.on('request', (r) => r.url().includes('/order-plan/shipcycle/') && asked.push(r.url()));
    await panel().getByRole('textbox', { name: '输入 SKU 查询周期' }).pressSequentially('A#1 X');
    await row('A#1 X', '9').waitFor();
    await until(() => asked.length > 0, 'the look-up');
    assert.deepEqual(
      asked.map((u) => new URL(u).pathname),
      ['/api/v1/vezade/order-plan/shipcycle/A%231%20X'],
    );
  });

  it('left no page errors', () => {
    // The injected failures are the only console errors expected.
    assert.deepEqual(
      errors.filter((e) => !/status of (500|503)/.test(e)),
      [],
    );
  });
});
