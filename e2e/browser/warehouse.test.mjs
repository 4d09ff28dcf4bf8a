// The warehouse master-data pages in Chromium against the sandbox: create, edit and delete a
// warehouse, an address, a type and a shelf; a failed save keeps the dialog and its input; the shelf
// picker of the shelf inventory follows the warehouse picker. One browser and one sign-in for the file.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, tabPanel, until, waitForNotice } from '../lib/app.mjs';

describe('warehouse pages in a browser', () => {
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

  // One failed step must not leave a dialog over the page for the tests after it.
  afterEach(() => dismissDialogs(page));

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  const panel = () => tabPanel(page);

  const openPage = (route, title) => openPageByRoute(page, route, title);

  const row = (text) => panel().locator('.ant-table-tbody tr.ant-table-row', { hasText: text });
  const rowCount = () => panel().locator('.ant-table-tbody tr.ant-table-row').count();
  const dialog = () => page.locator('.ant-modal:visible');

  /** Opens a kit select and picks the option with `label`. */
  const choose = async (select, label) => {
    await select.click();
    await page
      .locator('.ant-select-dropdown:not(.ant-select-dropdown-hidden) .ant-select-item-option', { hasText: label })
      .first()
      .click();
  };

  // The primary footer button ("创建" / "保存"); its name carries the spinner's label while it fades out.
  const save = async () => dialog().locator('.ant-modal-footer .ant-btn-primary').click();

  const removeRow = async (text, title) => {
    await row(text).getByRole('button', { name: '删除' }).click();
    const question = page.getByRole('dialog').filter({ hasText: title });
    // A click while the question still zooms in can land beside its moving button.
    await question.and(page.locator('.ant-modal:not(.ant-zoom-appear)')).waitFor();
    await question.getByRole('button', { name: /删\s*除/ }).click();
    await question.waitFor({ state: 'detached' });
    await waitForNotice(page, '已删除');
    await row(text).waitFor({ state: 'detached' });
  };

  it('creates, edits, defaults and deletes a warehouse; a 500 on save keeps the dialog', async () => {
    await openPage('/warehouse/list', '仓库管理');
    await row('深圳龙华自营仓').waitFor();

    await panel().getByRole('button', { name: /新建仓库/ }).click();
    assert.equal(await dialog().getByLabel('国家代码').inputValue(), 'CN');
    await dialog().getByLabel('仓库编码').fill(' HZ01 ');
    await dialog().getByLabel('仓库名称 *').fill('杭州萧山测试仓');
    await dialog().getByLabel('城市').fill('杭州市');
    await save();
    await waitForNotice(page, '创建成功');
    await row('杭州萧山测试仓').waitFor();
    assert.match(await row('杭州萧山测试仓').innerText(), /HZ01[\s\S]*本地仓[\s\S]*CN \/ 杭州市/);

    // The service fails once: the dialog stays with what was typed.
    await server.admin.injectFault({ method: 'PATCH', path: '/api/v1/vezade/warehouse/*', status: 500, body: '仓库服务繁忙' });
    await row('杭州萧山测试仓').getByRole('button', { name: '编辑' }).click();
    await dialog().getByLabel('联系人', { exact: true }).fill('周杰');
    await save();
    await waitForNotice(page, '保存失败: 500 仓库服务繁忙');
    assert.equal(await dialog().getByLabel('联系人', { exact: true }).inputValue(), '周杰');
    await save();
    await waitForNotice(page, '更新成功');
    await dialog().waitFor({ state: 'hidden' });
    await row('周杰').waitFor();

    await row('杭州萧山测试仓').getByRole('button', { name: '设为默认' }).click();
    await waitForNotice(page, '已设为默认仓库');
    await row('杭州萧山测试仓').getByRole('button', { name: '设为默认' }).and(page.locator('[disabled]')).waitFor();
    assert.equal(await row('深圳龙华自营仓').getByRole('button', { name: '设为默认' }).isDisabled(), false);

    // The default warehouse is not deleted, and the page says why; once another is default it goes.
    await row('杭州萧山测试仓').getByRole('button', { name: '删除' }).click();
    const question = page.getByRole('dialog').filter({ hasText: '删除仓库?' });
    await question.getByRole('button', { name: /删\s*除/ }).click();
    await waitForNotice(page, '仓库「杭州萧山测试仓」是默认仓库');
    await row('深圳龙华自营仓').getByRole('button', { name: '设为默认' }).click();
    await waitForNotice(page, '已设为默认仓库');
    await removeRow('杭州萧山测试仓', '删除仓库?');

    // The kind select waits for "Search".
    const shown = await rowCount();
    await choose(panel().locator('.ant-select', { hasText: '仓库类型' }), '海外仓');
    assert.equal(await rowCount(), shown);
    await panel().getByRole('button', { name: /^搜\s*索$/ }).click();
    await row('深圳龙华自营仓').waitFor({ state: 'detached' });
    assert.equal(await rowCount(), 1);
  });

  it('creates, edits and deletes an address of the filtered warehouse', async () => {
    await openPage('/warehouse/addresses', '仓库地址');
    await row('洛杉矶海外仓').first().waitFor();
    await choose(panel().locator('.ant-select', { hasText: '选择仓库' }), '义乌国际商贸城中转仓');
    await row('洛杉矶海外仓').first().waitFor({ state: 'detached' });
    assert.equal(await rowCount(), 2);

    await panel().getByRole('button', { name: /新建地址/ }).click();
    // The filter's warehouse is preselected.
    await dialog().locator('.ant-select', { hasText: '义乌国际商贸城中转仓' }).waitFor();
    await dialog().getByLabel('联系人', { exact: true }).fill('何晴');
    await dialog().getByLabel('详细地址').fill('稠城街道测试路 8 号');
    await save();
    await waitForNotice(page, '创建成功');
    await row('何晴').waitFor();
    assert.match(await row('何晴').innerText(), /发货地址[\s\S]*CN 稠城街道测试路 8 号/);

    await row('何晴').getByRole('button', { name: '编辑' }).click();
    await dialog().getByLabel('邮编').fill('322001');
    await save();
    await waitForNotice(page, '更新成功');
    await row('322001').waitFor();

    await removeRow('何晴', '删除仓库地址?');
  });

  it('creates, edits and deletes a warehouse type; its code is fixed after creation', async () => {
    await openPage('/warehouse/types', '仓库类型');
    await row('OVERSEAS').waitFor();
    await panel().getByRole('button', { name: /新建类型/ }).click();
    await dialog().getByLabel('类型名称 *').fill('保税仓');
    await save();
    await waitForNotice(page, '编码和名称为必填项');
    await dialog().getByLabel('类型编码 *').fill('BONDED');
    await dialog().getByLabel('排序').fill('');
    await save();
    await waitForNotice(page, '创建成功');
    await row('BONDED').waitFor();

    await row('BONDED').getByRole('button', { name: '编辑' }).click();
    assert.equal(await dialog().getByLabel('类型编码 *').isDisabled(), true);
    await dialog().getByLabel('类型名称 *').fill('综合保税仓');
    await dialog().getByLabel('排序').fill('9');
    await save();
    await waitForNotice(page, '更新成功');
    // The notice comes with the answer; the list shows the change once it has reloaded.
    await row('综合保税仓').waitFor();
    assert.match(await row('BONDED').innerText(), /综合保税仓[\s\S]*9/);

    await removeRow('BONDED', '删除仓库类型?');
  });

  it('creates, edits and deletes a shelf; a failed create keeps the dialog', async () => {
    await openPage('/shelves', '库位管理');
    await row('A-01-01').waitFor();
    await panel().getByRole('button', { name: /新建库位/ }).click();
    await dialog().getByLabel('库位编码 *').fill('E2E-01');
    await save();
    await waitForNotice(page, '请选择仓库');
    await choose(dialog().locator('.ant-select', { hasText: '选择仓库' }), '洛杉矶海外仓');
    await dialog().getByLabel('容量').fill('120');

    await server.admin.injectFault({ method: 'POST', path: '/api/v1/vezade/warehouse/shelves', status: 500, body: '库位服务繁忙' });
    await save();
    await waitForNotice(page, '保存失败: 500 库位服务繁忙');
    assert.equal(await dialog().getByLabel('库位编码 *').inputValue(), 'E2E-01');
    await save();
    await waitForNotice(page, '创建成功');
    assert.match(await row('E2E-01').innerText(), /洛杉矶海外仓[\s\S]*存储位[\s\S]*120/);

    await row('E2E-01').getByRole('button', { name: '编辑' }).click();
    await dialog().getByLabel('区域').fill('C 区');
    await save();
    await waitForNotice(page, '更新成功');
    await row('C 区').waitFor();

    await removeRow('E2E-01', '删除库位?');
  });

  const apiToken = () => page.evaluate(() => JSON.parse(sessionStorage.getItem('velmor_tokens')).accessToken);
  const api = async (method, path, body) => {
    const res = await fetch(`${server.apiBase}${path}`, {
      method,
      headers: { Authorization: `Bearer ${await apiToken()}`, 'X-Enterprise-Id': '1001', 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    assert.ok(res.ok, `${method} ${path}: ${res.status}`);
    return res.json().catch(() => null);
  };

  it('shows every warehouse over the pages of the list; a 500 shows the failure and Retry recovers', async () => {
    const names = Array.from({ length: 25 }, (_, i) => `分页测试仓 ${String(i + 1).padStart(2, '0')}`);
    for (const name of names) await api('POST', '/vezade/warehouse', { name, warehouseType: 'local' });
    const { total } = await api('POST', '/vezade/warehouse/listpage', { page: 1, pageSize: 1 });
    assert.ok(total > 25);

    await openPage('/warehouse/list', '仓库管理');
    // The kind filter of the first test is still applied: clearing it applies at once.
    const kind = panel().locator('.ant-select', { hasText: '海外仓' });
    if (await kind.count()) {
      await kind.hover();
      await kind.locator('.ant-select-clear').click();
    }
    await panel().getByText(`共 ${total} 条`).waitFor();
    const seen = new Set();
    const pages = Math.ceil(total / 20);
    for (let p = 1; p <= pages; p++) {
      if (p > 1) {
        await panel().locator('.ant-pagination-next').click();
        await panel().locator('.ant-pagination-item-active', { hasText: String(p) }).waitFor();
      }
      await until(async () => (await rowCount()) === Math.min(20, total - (p - 1) * 20), `page ${p}'s rows`);
      for (const text of await panel().locator('.ant-table-tbody tr.ant-table-row').allInnerTexts()) {
        for (const name of names) if (text.includes(name)) seen.add(name);
      }
    }
    assert.equal(seen.size, 25);

    // A failed load says so, with a retry, and never "no warehouses"; the header stays.
    await server.admin.injectFault({ method: 'POST', path: '/api/v1/vezade/warehouse/listpage', status: 500, body: '仓库服务繁忙' });
    await panel().getByRole('button', { name: /刷\s*新/ }).click();
    const bar = panel().getByRole('alert').filter({ hasText: '500 仓库服务繁忙' });
    await bar.waitFor();
    assert.equal(await panel().getByText('暂无仓库').count(), 0);
    await panel().getByRole('heading', { name: '仓库管理' }).waitFor();
    await bar.getByRole('button', { name: /重\s*试/ }).click();
    await bar.waitFor({ state: 'detached' });
    assert.ok((await rowCount()) > 0);

    // Created through the service, removed the same way.
    const { rows } = await api('POST', '/vezade/warehouse/listpage', { page: 1, pageSize: 100, search: '分页测试仓' });
    for (const w of rows) await api('DELETE', `/vezade/warehouse/${encodeURIComponent(w.id)}`);
  });

  it('shelf inventory: the shelf picker follows the warehouse picker', async () => {
    await openPage('/shelves/inventory', '库位库存');
    await row('VK-1006').first().waitFor();
    const shelfPicker = panel().locator('.ant-select').nth(1);
    assert.match(await shelfPicker.getAttribute('class'), /ant-select-disabled/);

    // The shelves hold what the ledger holds, shelf by shelf (seeded: 8 SKUs on P-01, 14 in 洛杉矶).
    await choose(panel().locator('.ant-select').first(), '深圳龙华自营仓');
    await row('义乌国际商贸城中转仓').first().waitFor({ state: 'detached' });
    assert.doesNotMatch(await shelfPicker.getAttribute('class'), /ant-select-disabled/);
    await choose(shelfPicker, 'P-01');
    await panel().locator('.ant-table-tbody tr.ant-table-row').nth(8).waitFor({ state: 'detached' });
    assert.equal(await rowCount(), 8);

    // Another warehouse clears the shelf.
    await choose(panel().locator('.ant-select').first(), '洛杉矶海外仓');
    await row('B-01-02').first().waitFor();
    assert.equal(await rowCount(), 14);
    assert.match(await shelfPicker.innerText(), /搜索库位/);

    await panel().getByPlaceholder('搜索 SKU / 名称').fill('瑜伽');
    await panel().getByRole('button', { name: /^查\s*询$/ }).click();
    await row('B-01-02').first().waitFor({ state: 'detached' });
    assert.equal(await rowCount(), 2);
    // The injected 500 answers and the refused delete are the only console errors expected.
    assert.deepEqual(
      errors.filter((e) => !/status of (500|409)/.test(e)),
      [],
    );
  });
});
