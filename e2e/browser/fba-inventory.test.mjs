// FBA stock in Chromium against the sandbox: the snapshot's totals (a missing figure shows "—"), the
// shop filter, a sync that takes the shops' Amazon figures, a refused read worded for the user with
// a retry, the sync refused without the inventory action right, and extension records added (an STA
// task's type defaulting to "transfer") and removed after a question.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { DEMO, dismissDialogs, openPageByRoute, recordNotices, signInAt, waitForNotice } from '../lib/app.mjs';
import { pageKit } from '../lib/page.mjs';

describe('FBA inventory and extensions in a browser', () => {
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

  const { panel, rows, row, dialog, save, choose, answer } = pageKit(() => page);
  const totals = () => panel().getByTestId('fba-totals');
  const kind = (label) => panel().locator('.ant-segmented-item', { hasText: label });

  it('totals the snapshot, filters by shop, and syncs from the shops’ Amazon figures', async () => {
    await openPageByRoute(page, '/inventory/fba', 'FBA 库存');
    await row('AMZ-VM-1001').waitFor();
    // One EU row has no reserved figure: that total is unknown, the others are sums.
    assert.match(await totals().innerText(), /共 9 条/);
    assert.match(await totals().innerText(), /可售 828/);
    assert.match(await totals().innerText(), /预留 —/);
    // An unsellable count above 0 stands out; 0 stays plain.
    assert.equal(await row('AMZ-VM-1003').locator('.ant-tag').innerText(), '3');
    assert.equal(await row('AMZ-VM-1001').locator('.ant-tag').count(), 0);

    await choose(panel().getByRole('combobox', { name: '店铺筛选' }), '美国站旗舰店');
    await row('AMZ-VK-1006').waitFor({ state: 'detached' });
    assert.match(await totals().innerText(), /共 4 条.*可售 636.*预留 18/s);

    await panel().getByRole('button', { name: /同步 FBA 库存/ }).click();
    await waitForNotice(page, 'FBA 库存同步完成:3 店铺 / 12 条');
    // The filter stays; the EU row that had no reserved figure now has one.
    assert.match(await totals().innerText(), /共 4 条/);
    await panel().locator('.ant-select-clear').click();
    await row('AMZ-VK-1006').first().waitFor();
    assert.doesNotMatch(await totals().innerText(), /预留 —/);
  });

  it('words a refused read for the user and recovers on retry', async () => {
    await openPageByRoute(page, '/inventory/fba', 'FBA 库存');
    await row('AMZ-VM-1001').waitFor();
    await server.admin.injectFault({ method: 'GET', path: '/api/v1/vezade/fba-inventory', status: 503 });
    await panel().getByRole('button', { name: /刷\s*新/ }).click();
    const bar = panel().locator('.ant-alert-error', { hasText: '服务暂时不可用(503)' });
    await bar.waitFor();
    await row('AMZ-VM-1001').waitFor();
    await bar.getByRole('button', { name: /重\s*试/ }).click();
    await bar.waitFor({ state: 'detached' });
  });

  it('adds an STA task with the default type and removes a removal order after asking', async () => {
    await openPageByRoute(page, '/fba-extended', 'FBA 扩展程序');
    await row('RMV-20261201-01').waitFor();
    await kind('STA 任务').click();
    await row('美东仓调拨至美西').waitFor();
    await panel().getByRole('button', { name: /新\s*增/ }).click();
    await save();
    await waitForNotice(page, '请填写单号/货件号/标题');
    await dialog().getByLabel('标题').fill('E2E 调拨任务');
    await save();
    await waitForNotice(page, '创建成功');
    await row('E2E 调拨任务', 'transfer').waitFor();

    // AWD records take no second input at all.
    await kind('AWD 卫星仓').click();
    await row('AWD-US-0001').waitFor();
    await panel().getByRole('button', { name: /新\s*增/ }).click();
    assert.equal(await dialog().locator('input').count(), 1);
    await dialog().getByRole('button', { name: /取\s*消/ }).click();

    await kind('移除入库单').click();
    await row('RMV-20261128-02').getByRole('button', { name: '删除' }).click();
    await answer('删除记录?', /删\s*除/);
    await waitForNotice(page, '已删除');
    await row('RMV-20261128-02').waitFor({ state: 'detached' });
    assert.equal(await rows().count(), 1);
  });

  it('offers no sync without the inventory action right, and the service refuses it too', async () => {
    // A browser of its own: the first one's profile holds the admin's session.
    const second = await launchBrowser();
    const other = await second.newPage();
    try {
      await signInAt(other, server.baseUrl, { ...DEMO, username: 'buyer' });
      await openPageByRoute(other, '/inventory/fba', 'FBA 库存');
      const sync = pageKit(() => other).panel().getByRole('button', { name: /同步 FBA 库存/ });
      await sync.waitFor();
      assert.equal(await sync.isDisabled(), true);
      const status = await other.evaluate(async (api) => {
        const { accessToken } = JSON.parse(sessionStorage.getItem('velmor_tokens'));
        const res = await fetch(`${api}/vezade/fba-inventory/sync`, {
          method: 'POST',
          headers: { Authorization: `Bearer ${accessToken}`, 'X-Enterprise-Id': '1001' },
        });
        return res.status;
      }, server.apiBase);
      assert.equal(status, 403);
    } finally {
      await second.close();
    }
  });

  it('raised no page errors', () => {
    assert.deepEqual(
      errors.filter((e) => !/status of (503|403)/.test(e)),
      [],
    );
  });
});
