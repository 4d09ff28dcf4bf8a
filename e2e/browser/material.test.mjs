// Product attributes, SKU pairing, assembly and bills of material in Chromium against the sandbox:
// register create / edit / delete with a failed save kept, the category tree and its cycle rule, the
// shared safety stock, a package with content lines, an inline pairing, an assembly template and an
// order stocked in to done (seen on Current Inventory), and a three-level BOM tree.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { number, pageKit } from '../lib/page.mjs';
import {
  dismissDialogs,
  openPageByRoute,
  recordNotices,
  signInAt,
  spaced,
  waitForNotice,
} from '../lib/app.mjs';


describe('product attribute and assembly pages in a browser', () => {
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

  const { panel, rows, row, dialog, save, dropdown, choose, answer } = pageKit(() => page);

  it('creates, edits and deletes a brand; a failed save keeps the dialog and what was typed', async () => {
    await openPageByRoute(page, '/material/brands', '品牌管理');
    await row('HomeJoy').waitFor();
    await panel()
      .getByRole('button', { name: /新建品牌/ })
      .click();
    await save();
    await waitForNotice(page, '品牌名称必填');
    await dialog().getByLabel('品牌编码').fill('TST');
    await dialog().getByLabel('品牌名称 *').fill('测试品牌');
    await save();
    await waitForNotice(page, '创建成功');
    await row('测试品牌').waitFor();

    await server.admin.injectFault({
      method: 'PATCH',
      path: '/api/v1/vezade/material/brands/*',
      status: 500,
      body: '品牌服务繁忙',
    });
    await row('测试品牌').getByRole('button', { name: '编辑' }).click();
    await dialog().getByLabel('描述').fill('测试描述');
    await save();
    await waitForNotice(page, '保存失败: 500 品牌服务繁忙');
    assert.equal(await dialog().getByLabel('描述').inputValue(), '测试描述');
    await save();
    await waitForNotice(page, '更新成功');
    await row('测试描述').waitFor();

    await row('测试品牌').getByRole('button', { name: '删除' }).click();
    await answer('删除品牌?', /删\s*除/);
    await waitForNotice(page, '已删除');
    await row('测试品牌').waitFor({ state: 'detached' });
  });

  it('shows the category tree indented, adds a subcategory, and never offers a cycle', async () => {
    await openPageByRoute(page, '/material/categories', '产品分类管理');
    await row('衣架挂钩').waitFor();
    const names = await rows().locator('td:first-child').allInnerTexts();
    const at = (name) => names.findIndex((n) => n.includes(name));
    assert.ok(
      at('家居日用') < at('收纳整理') && at('收纳整理') < at('衣架挂钩') && at('衣架挂钩') < at('浴室用品'),
    );
    assert.match(names[at('衣架挂钩')], /└/);

    await row('浴室用品').getByRole('button', { name: '新建子分类' }).click();
    await dialog().locator('.ant-select', { hasText: '浴室用品' }).waitFor();
    await dialog().getByLabel('分类名称 *').fill('毛巾架');
    await save();
    await waitForNotice(page, '创建成功');
    await row('└ 毛巾架').waitFor();

    // The parent select of 家居日用 leaves out the category and everything below it.
    await row('家居日用').getByRole('button', { name: '编辑' }).click();
    await dialog().locator('#crud-parentId').click();
    const offered = await dropdown().locator('.ant-select-item-option').allInnerTexts();
    for (const inside of ['家居日用', '收纳整理', '毛巾架']) {
      assert.ok(!offered.some((o) => o.includes(inside)), `${inside} is offered`);
    }
    assert.ok(offered.some((o) => o.includes('厨房用品')));
    await page.keyboard.press('Escape');
    await dismissDialogs(page);

    // A category with subcategories is refused at once, without a question or a request.
    let deletes = 0;
    const count = (req) => req.method() === 'DELETE' && deletes++;
    page.on('request', count);
    await row('浴室用品').getByRole('button', { name: '删除' }).click();
    await waitForNotice(page, '该分类下还有子分类');
    page.off('request', count);
    assert.equal(deletes, 0);
  });

  it('saves the enterprise safety stock and shows it from any consumable', async () => {
    await openPageByRoute(page, '/material/consumables', '辅料管理');
    await row('气泡膜').getByRole('button', { name: '安全库存' }).click();
    await dialog().getByText('注意:此为企业全局配置').waitFor();
    await dialog().getByLabel('最小库存').fill('120');
    await dialog().getByLabel('最大库存').fill('900');
    await save();
    await waitForNotice(page, '安全库存已设置');
    await row('封箱胶带').getByRole('button', { name: '安全库存' }).click();
    await dialog().getByLabel('最大库存').and(page.locator('[value="900"]')).waitFor();
    assert.equal(await dialog().getByLabel('最小库存').inputValue(), '120');
  });

  it('creates a package with content lines and edits it from its detail', async () => {
    await openPageByRoute(page, '/material/packages', '包装产品');
    await row('PK-MIX-01').waitFor();
    await panel()
      .getByRole('button', { name: /新建包装/ })
      .click();
    await dialog().getByLabel('SKU *').fill('PK-TEST-01');
    await dialog().getByLabel('箱型').fill('外箱');
    await dialog().getByRole('button', { name: '添加子件' }).click();
    await dialog().getByRole('button', { name: '添加子件' }).click();
    await choose(dialog().locator('.ant-table-tbody .ant-select').first(), 'VM-1005', 'VM-1005');
    await dialog().getByRole('spinbutton', { name: '数量' }).first().fill('6');
    await save();
    await waitForNotice(page, '保存成功');
    // The line without a SKU was dropped.
    assert.match(await row('PK-TEST-01').innerText(), /外箱[\s\S]*1/);

    await row('PK-TEST-01').getByRole('button', { name: '编辑' }).click();
    assert.equal(await dialog().getByRole('spinbutton', { name: '数量' }).first().inputValue(), '6');
    assert.equal(await dialog().getByLabel('SKU *').isDisabled(), true);
  });

  it('pairs an MSKU inline; an unchanged one sends nothing and an empty one is refused', async () => {
    await openPageByRoute(page, '/material/sku-pairing', 'SKU 配对');
    const target = row('VM-1002');
    await target.waitFor();
    await target.getByRole('button', { name: '保存配对' }).click();
    await waitForNotice(page, '没有变化');
    await target.getByRole('textbox').fill('');
    await target.getByRole('button', { name: '保存配对' }).click();
    await waitForNotice(page, '空的 MSKU 无法保存');
    await target.getByRole('textbox').fill('NEW-MSKU-1002');
    await target.getByRole('button', { name: '保存配对' }).click();
    await waitForNotice(page, 'VM-1002 配对已更新');
    assert.match(await row('VM-1002').innerText(), /已配对/);
  });

  it('creates an assembly template, then assembles an order through stock-in to done', async () => {
    await openPageByRoute(page, '/material/assembly-templates', '组装模板 (BOM)');
    await row('儿童水彩笔套装套装').waitFor();
    await panel()
      .getByRole('button', { name: /新建模板/ })
      .click();
    await dialog()
      .getByRole('button', { name: /创建模板/ })
      .click();
    await dialog().getByText('请选择父 SKU').waitFor();
    await choose(dialog().locator('#doc-parentSkuId'), 'VK-1017', 'VK-1017');
    await choose(dialog().locator('.ant-table-tbody .ant-select').first(), 'VM-1031', 'VM-1031');
    await dialog().getByRole('spinbutton', { name: '数量' }).fill('0');
    await dialog()
      .getByRole('button', { name: /创建模板/ })
      .click();
    await waitForNotice(page, '组装模板已创建');
    assert.match(await row('VK-1017').innerText(), /VM-1031 ×1/);

    const available = async () => {
      await openPageByRoute(page, '/inventory/current', '当前库存');
      await panel().getByRole('textbox', { name: '搜索 SKU / 名称 / 卖家SKU' }).fill('VK-1017');
      await page.keyboard.press('Enter');
      // The tab may still show an earlier answer: read what a fresh load answers.
      const answered = page.waitForResponse((r) => r.url().includes('/inventory/detail'));
      await panel()
        .getByRole('button', { name: spaced('刷新') })
        .click();
      await answered;
      const line = row('深圳龙华自营仓', 'VK-1017');
      await panel().locator('.ant-spin-spinning').waitFor({ state: 'detached' });
      return (await line.count()) ? number((await line.locator('td').allInnerTexts())[8]) : 0;
    };
    const before = await available();

    await openPageByRoute(page, '/material/assembly-exec', '组装 / 拆卸单');
    await row('AE20261201-001').waitFor();
    await panel()
      .getByRole('button', { name: /新建单据/ })
      .click();
    await choose(dialog().locator('#crud-mainSkuId'), 'VK-1017', 'VK-1017');
    await choose(dialog().locator('#crud-warehouseId'), '深圳龙华自营仓');
    await dialog().getByLabel('数量 *').fill('4');
    await save();
    await waitForNotice(page, '创建成功');
    const order = row('VK-1017', '待处理');
    await order.waitFor();

    await order.getByRole('button', { name: spaced('入库') }).click();
    await dialog().getByLabel('入库数量 *').fill('1');
    await save();
    await waitForNotice(page, '已入库');
    await page.locator('.ant-modal:visible').waitFor({ state: 'detached' });
    await row('VK-1017', '进行中').waitFor();
    await row('VK-1017', '进行中')
      .locator('button', { hasText: spaced('入库') })
      .click();
    assert.equal(await dialog().getByLabel('入库数量 *').inputValue(), '3');
    await save();
    await waitForNotice(page, '已入库');
    const done = row('VK-1017', '已完成');
    await done.waitFor();
    // Done: neither stock-in, stop nor delete is offered any more.
    assert.deepEqual(
      (await done.getByRole('button').allInnerTexts()).map((t) => t.replace(/\s/g, '')),
      ['重置'],
    );

    assert.equal(await available(), before + 4);
  });

  it('changes, stops and deletes orders as their status allows', async () => {
    await openPageByRoute(page, '/material/assembly-exec', '组装 / 拆卸单');
    const pending = row('AE20261203-006');
    await pending.waitFor();
    // A disassembly never offers a quantity change.
    assert.equal(await pending.getByRole('button', { name: '修改数量' }).count(), 0);
    await row('AE20261201-001').getByRole('button', { name: '修改数量' }).click();
    const input = page.getByRole('dialog').getByRole('textbox');
    await input.fill('-1');
    await page.keyboard.press('Enter');
    await waitForNotice(page, '请输入非负数字');
    await row('AE20261201-001')
      .getByRole('button', { name: spaced('停止') })
      .click();
    await answer('停止组装执行?', /停\s*止/);
    await waitForNotice(page, '操作成功');
    await row('AE20261201-001', '已取消').waitFor();

    await pending.getByRole('button', { name: spaced('删除') }).click();
    await answer('删除组装执行单?', /删\s*除/);
    await waitForNotice(page, '已删除');
    await pending.waitFor({ state: 'detached' });
  });

  it('expands a three-level BOM and shows it again from the cache', async () => {
    await openPageByRoute(page, '/bom', 'BOM 清单');
    await panel().getByRole('textbox', { name: '父 SKU ID' }).fill('m-036');
    await panel()
      .getByRole('button', { name: /展开 BOM/ })
      .click();
    const nodes = panel().getByTestId('bom-node');
    await nodes.filter({ hasText: 'm-030' }).waitFor();
    const depths = await nodes.evaluateAll((els) => els.map((e) => `${e.dataset.depth}:${e.textContent}`));
    assert.ok(
      depths.some((d) => d.startsWith('2:m-030')),
      depths.join(' | '),
    );
    assert.ok(
      depths.some((d) => /^2:m-008.*损耗 5%/.test(d)),
      depths.join(' | '),
    );

    let asked = 0;
    const count = (req) => req.url().includes('/bom/tree/') && asked++;
    page.on('request', count);
    await panel().getByRole('textbox', { name: '父 SKU ID' }).fill('m-006');
    await panel()
      .getByRole('button', { name: /展开 BOM/ })
      .click();
    await nodes.filter({ hasText: 'm-036' }).waitFor({ state: 'detached' });
    await panel().getByRole('textbox', { name: '父 SKU ID' }).fill('m-036');
    await panel()
      .getByRole('button', { name: /展开 BOM/ })
      .click();
    await nodes.filter({ hasText: 'm-036' }).waitFor();
    page.off('request', count);
    assert.equal(asked, 1);
  });

  // Each list of these pages: a failed reload shows the service's failure over the rows it keeps,
  // and Retry brings the list back.
  const LISTS = [
    ['/material/brands', '品牌管理', 'GET', '*/vezade/material/brands'],
    ['/material/categories', '产品分类管理', 'GET', '*/vezade/material-categories/tree'],
    ['/material/consumables', '辅料管理', 'GET', '*/vezade/material/consumables'],
    ['/material/labels', '产品标签', 'GET', '*/vezade/material/marks'],
    ['/material/packages', '包装产品', 'POST', '*/vezade/package/list'],
    ['/material/sku-pairing', 'SKU 配对', 'POST', '*/vezade/material/list'],
    ['/material/assembly-templates', '组装模板 (BOM)', 'POST', '*/vezade/assembly-template/list'],
    ['/material/assembly-exec', '组装 / 拆卸单', 'POST', '*/vezade/assembly-exec/list'],
  ];
  it('shows a failed load on every list with its rows kept, and recovers on retry', async () => {
    for (const [route, title, method, path] of LISTS) {
      await openPageByRoute(page, route, title);
      await rows().first().waitFor();
      const shown = await rows().count();
      await server.admin.injectFault({ method, path, status: 500, body: { message: '服务繁忙' } });
      await panel().getByRole('button', { name: /刷\s*新/ }).click();
      const bar = panel().locator('.ant-alert-error', { hasText: '服务繁忙' });
      await bar.waitFor();
      assert.match(await bar.innerText(), /500/, route);
      assert.equal(await rows().count(), shown, route);
      await bar.getByRole('button', { name: /重\s*试/ }).click();
      await bar.waitFor({ state: 'detached' });
      assert.equal(await rows().count(), shown, route);
    }
  });

  it('raised no page errors', () => {
    // The injected 500 and the refused requests are the only console errors expected.
    assert.deepEqual(
      errors.filter((e) => !/status of (500|409|400)/.test(e)),
      [],
    );
  });
});
