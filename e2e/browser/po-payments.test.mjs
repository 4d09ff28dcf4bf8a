// Purchase-order payments, freight, order detail with line records, and sharing in Chromium against
// the sandbox: one browser, one sign-in; the steps share the sandbox state and run in order.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { pageKit } from '../lib/page.mjs';
import { describeViolations, seriousViolations } from '../lib/axe.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, spaced, waitForNotice } from '../lib/app.mjs';

describe('purchase-order payments, records and sharing in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;
  /** Payment writes the page sent, in order. */
  const paymentWrites = [];

  before(async () => {
    server = await startSandbox();
    browser = await launchBrowser();
    page = await browser.newPage();
    page.setDefaultTimeout(20_000);
    errors = collectPageErrors(page);
    page.on('request', (req) => {
      if (req.method() !== 'GET' && /\/payments\/(apply|confirm)$/.test(new URL(req.url()).pathname)) {
        paymentWrites.push(req.postDataJSON?.() ?? null);
      }
    });
    await recordNotices(page);
    await signInAt(page, server.baseUrl, undefined, { timeout: 60_000 });
  });

  // A failed step must not leave a dialog or a side panel over the page for the tests after it.
  afterEach(async () => {
    await server.admin.clearFaults();
    await dismissDialogs(page);
    const panels = page.locator('.ant-drawer-section');
    for (let i = 0; i < 3 && (await panels.count()) > 0; i++) {
      await page.keyboard.press('Escape');
      await panels.last().waitFor({ state: 'detached', timeout: 5_000 }).catch(() => {});
    }
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const { row, answer, api, choose } = pageKit(() => page, { apiBase: () => server.apiBase });
  const drawer = (title) =>
    page
      .locator('.ant-drawer-section')
      .filter({ has: page.locator('.ant-drawer-title', { hasText: title }) })
      .last();
  const workbench = () => drawer('采购付款工作台');
  const card = (scope, sku, testId) => scope.getByTestId(testId).filter({ hasText: sku });
  const closeDrawer = async (panel) => {
    await panel.locator('.ant-drawer-footer').getByRole('button', { name: spaced('关闭') }).click();
    await panel.waitFor({ state: 'detached' });
  };
  const openOrders = async () => {
    await openPageByRoute(page, '/purchase-orders', '采购单');
    await row('PO20261201-009').waitFor();
  };
  const rowButton = (po, name) => row(po).getByTestId('row-actions').getByRole('button', { name });
  /** A record button of a line in the order detail panel. */
  const lineButton = (panel, sku, name) =>
    panel.getByRole('row').filter({ hasText: sku }).getByRole('button', { name: spaced(name) });

  it('requests, reviews and marks payments; a negative amount is refused before sending', async () => {
    await openOrders();
    assert.match(await row('PO20261201-005').innerText(), /unpaid/);
    await rowButton('PO20261201-005', spaced('付款')).click();
    const line1 = card(workbench(), 'VM-1004', 'pay-line');
    const line2 = card(workbench(), 'VM-1005', 'pay-line');
    await line1.waitFor();
    // The order's own currency, two decimals, grouped.
    assert.match(await line1.innerText(), /1,320\.00 CNY/);

    const before = paymentWrites.length;
    await line1.getByLabel('货款').fill('-5');
    await line1.getByLabel('运费').fill('10');
    await line1.getByRole('button', { name: '申请付款' }).click();
    await waitForNotice(page, '金额不能为负数');
    assert.equal(paymentWrites.length, before, 'nothing is sent');

    // A failed request keeps what was typed.
    await line1.getByLabel('货款').fill('1320');
    await line1.getByLabel('运费').fill('');
    await server.admin.injectFault({
      method: 'POST',
      path: '/api/v1/vezade/purchase-orders/payments/apply',
      status: 500,
      body: '付款服务繁忙',
    });
    await line1.getByRole('button', { name: '申请付款' }).click();
    await waitForNotice(page, '失败: 500 付款服务繁忙');
    assert.equal(await line1.getByLabel('货款').inputValue(), '1320');
    await line1.getByRole('button', { name: '申请付款' }).click();
    await waitForNotice(page, '已提交(待审核)');
    await line1.locator('[data-status="3"]').waitFor();
    assert.deepEqual(paymentWrites.at(-1), { poItemId: 'poi-501', costAmount: 1320, shipAmount: 0 });

    await line2.getByLabel('货款').fill('100');
    await line2.getByRole('button', { name: '申请付款' }).click();
    await waitForNotice(page, '已提交(待审核)');
    await line2.locator('[data-status="3"]').waitFor();

    await workbench().getByRole('tab', { name: '付款记录' }).click();
    const records1 = card(workbench(), 'VM-1004', 'records-line');
    const records2 = card(workbench(), 'VM-1005', 'records-line');
    await records1.getByRole('button', { name: spaced('通过') }).click();
    await waitForNotice(page, '已通过');
    await records1.locator('[data-status="approved"]').waitFor();
    await records2.getByRole('button', { name: spaced('驳回') }).click();
    const prompt = page.getByRole('dialog').filter({ hasText: '驳回原因' });
    await prompt.locator('textarea').fill('金额不对');
    await prompt.getByRole('button', { name: spaced('确认') }).click();
    await waitForNotice(page, '已驳回');
    await records2.locator('[data-status="rejected"]').waitFor();

    await workbench().getByRole('tab', { name: '付款', exact: true }).click();
    await line1.locator('[data-status="1"]').waitFor();
    await line2.getByRole('button', { name: '标记已付' }).click();
    await waitForNotice(page, '已标记为已付');
    await line2.locator('[data-status="1"]').waitFor();
    assert.deepEqual(paymentWrites.at(-1), { poItemId: 'poi-502', status: '1' });
    await closeDrawer(workbench());
    // Closing the workbench reloads the list: the order is paid now.
    await row('PO20261201-005').locator('.ant-tag', { hasText: /^paid$/ }).waitFor();
  });

  it('shows a failed load of the workbench with a retry', async () => {
    await server.admin.injectFault({
      method: 'GET',
      path: '/api/v1/vezade/purchase-orders/po-004',
      status: 503,
      body: '订单服务不可用',
      count: 5,
    });
    await rowButton('PO20261201-004', spaced('付款')).click();
    await workbench().getByText('加载失败: 503 订单服务不可用').waitFor();
    await server.admin.clearFaults();
    await workbench().getByRole('button', { name: /重\s*试|Retry/ }).click();
    await card(workbench(), 'VM-1001', 'pay-line').waitFor();
    await closeDrawer(workbench());
  });

  it('allocates freight over the lines in the editor and posts the shares', async () => {
    await rowButton('PO20261201-001', '编辑').click();
    await page.getByRole('button', { name: '分摊运费' }).click();
    const dialog = page.getByRole('dialog', { name: '运费分摊' });
    await dialog.getByRole('row').filter({ hasText: 'VM-1002' }).waitFor();
    await dialog.getByLabel('总运费').fill('100');
    await dialog.getByLabel('重量 (kg) VM-1001').fill('1');
    await dialog.getByLabel('重量 (kg) VM-1002').fill('3');
    await dialog.getByRole('button', { name: spaced('分摊') }).click();
    await waitForNotice(page, '已分摊');
    await dialog.getByRole('row').filter({ hasText: 'VM-1001' }).filter({ hasText: '25.00 CNY' }).waitFor();
    await dialog.getByRole('row').filter({ hasText: 'VM-1002' }).filter({ hasText: '75.00 CNY' }).waitFor();
    await dialog.getByRole('button', { name: spaced('确认') }).click();
    await waitForNotice(page, '已分摊为运费付款');
    await dialog.waitFor({ state: 'detached' });
    const ship = (await api('GET', '/vezade/purchase-orders/items/poi-102/payments')).body;
    assert.deepEqual(
      ship.map((p) => [p.projectKind, p.amount, p.auditStatus]),
      [['ship', 75, 1]],
    );
    await page.getByRole('button', { name: '返回' }).click();
    await row('PO20261201-009').waitFor();
  });

  it("shows a line's arrivals after a partial receive, and its changes once each", async () => {
    const received = await api('POST', '/vezade/purchase-orders/po-005/receive', {
      items: [{ itemId: 'poi-501', receivedQty: 20 }],
      ftype: 'in',
    });
    assert.equal(received.status, 200);
    // A line that was only edited has no arrivals.
    assert.equal((await api('PATCH', '/vezade/purchase-orders/po-001/items/poi-101', { quantity: 120 })).status, 200);

    await rowButton('PO20261201-005', '详情 / 记录').click();
    const detail = drawer('采购单详情 · PO20261201-005');
    await detail.getByRole('row').filter({ hasText: 'VM-1004' }).filter({ hasText: '20' }).waitFor();
    await lineButton(detail, 'VM-1004', '到货').click();
    const arrivals = drawer('到货记录 · VM-1004');
    const receipt = arrivals.getByTestId('arrival-record');
    await receipt.waitFor();
    const text = await receipt.innerText();
    assert.match(text, /收货/);
    assert.match(text, /数量: 20/);
    assert.match(text, /深圳龙华自营仓/);
    assert.match(text, /王敏/);
    await closeDrawer(arrivals);
    await closeDrawer(detail);

    await rowButton('PO20261201-001', '详情 / 记录').click();
    const draft = drawer('采购单详情 · PO20261201-001');
    await lineButton(draft, 'VM-1001', '到货').click();
    await drawer('到货记录 · VM-1001').getByText('暂无到货 / 退货记录').waitFor();
    await closeDrawer(drawer('到货记录 · VM-1001'));
    await lineButton(draft, 'VM-1001', '变更').click();
    const changes = drawer('变更记录 · VM-1001');
    const edit = changes.getByRole('row').filter({ hasText: '修改明细' });
    await edit.waitFor();
    assert.match(await edit.innerText(), /"quantity":100[\s\S]*"quantity":120/);
    await closeDrawer(changes);
    await closeDrawer(draft);

    // Both sources return the seeded records of this line: each shows once, beside the order's steps.
    await rowButton('PO20261201-006', '详情 / 记录').click();
    const partial = drawer('采购单详情 · PO20261201-006');
    await lineButton(partial, 'VM-1001', '变更').click();
    const merged = drawer('变更记录 · VM-1001');
    await merged.getByRole('row').filter({ hasText: '审批通过' }).waitFor();
    assert.equal(await merged.locator('.ant-table-tbody tr.ant-table-row').count(), 5);
    await closeDrawer(merged);
    await closeDrawer(partial);
  });

  it('shares an order with a colleague and revokes it', async () => {
    await rowButton('PO20261201-005', '分享').click();
    const dialog = page.getByRole('dialog', { name: '分享 PO20261201-005' });
    await dialog.getByText('尚未分享给任何人').waitFor();
    await choose(dialog.getByLabel('选择同事'), '张伟');
    await dialog.getByRole('button', { name: spaced('分享') }).click();
    await waitForNotice(page, '分享成功');
    const share = dialog.getByTestId('share-row').filter({ hasText: '张伟' });
    await share.waitFor();
    assert.match(await share.innerText(), /只读/);
    const stored = (await api('GET', '/shares?resourceType=purchase_order&resourceId=po-005')).body;
    assert.deepEqual(
      stored.map((s) => [s.targetId, s.permission, s.expiresAt]),
      [['u1003', 'read', null]],
    );

    await share.getByRole('button', { name: '撤销' }).click();
    await answer('撤销对 张伟 的分享?', spaced('撤销'));
    await waitForNotice(page, '已撤销');
    await dialog.getByText('尚未分享给任何人').waitFor();
    await dialog.locator('.ant-modal-footer').getByRole('button', { name: spaced('关闭') }).click();
    await dialog.waitFor({ state: 'detached' });
  });

  it('shows the workbench, line records and share dialog without serious axe faults in both themes', async () => {
    const findings = [];
    const check = async (where) => {
      const theme = await page.evaluate(() => document.documentElement.className);
      for (const v of await seriousViolations(page)) findings.push(`${where} (${theme}): ${describeViolations([v])}`);
    };
    for (let round = 0; round < 2; round++) {
      await rowButton('PO20261201-006', spaced('付款')).click();
      await card(workbench(), 'VM-1002', 'pay-line').waitFor();
      await check('workbench');
      await workbench().getByRole('tab', { name: '付款记录' }).click();
      await card(workbench(), 'VM-1002', 'records-line').locator('[data-status="pending"]').waitFor();
      await check('workbench records');
      await closeDrawer(workbench());

      await rowButton('PO20261201-006', '详情 / 记录').click();
      const detail = drawer('采购单详情 · PO20261201-006');
      await lineButton(detail, 'VM-1001', '到货').click();
      await drawer('到货记录 · VM-1001').getByTestId('arrival-record').waitFor();
      await check('arrival records');
      await closeDrawer(drawer('到货记录 · VM-1001'));
      await closeDrawer(detail);

      await rowButton('PO20261201-006', '分享').click();
      const share = page.getByRole('dialog', { name: '分享 PO20261201-006' });
      await share.getByTestId('share-row').waitFor();
      // Colours are read once the dialog has finished zooming in.
      await share.and(page.locator('.ant-modal:not(.ant-zoom-appear):not(.ant-zoom-enter)')).waitFor();
      await check('share dialog');
      await share.locator('.ant-modal-footer').getByRole('button', { name: spaced('关闭') }).click();
      await share.waitFor({ state: 'detached' });

      // The other theme through the shell's switch.
      const other = (await page.evaluate(() => document.documentElement.className)) === 'light' ? 'dark' : 'light';
      await page
        .getByTestId('theme-switch')
        .locator('.ant-segmented-item')
        .nth(other === 'light' ? 0 : 1)
        .click();
      await page.waitForFunction((t) => document.documentElement.className === t, other);
    }
    assert.deepEqual(findings, []);
  });

  it('raised no page errors', () => {
    // The injected failures are the only console errors expected.
    assert.deepEqual(
      errors.filter((e) => !/status of (500|503)/.test(e)),
      [],
    );
  });
});
