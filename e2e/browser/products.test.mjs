// The local products page in Chromium against the sandbox: a product from an auto-generated SKU
// through edit, tags, soft delete and recovery; search and the advanced filter; bulk purchase cost;
// import of a workbook, export, and a failed save that keeps the dialog.
import assert from 'node:assert/strict';
import { readFile, rm, writeFile, mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { dismissDialogs, signInAt } from '../lib/app.mjs';

// --- a one-sheet workbook (stored zip, inline strings), as a user would fill the template ---
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function storedZip(entries) {
  const parts = [];
  const central = [];
  let offset = 0;
  for (const [name, text] of entries) {
    const data = Buffer.from(text, 'utf8');
    const fileName = Buffer.from(name, 'utf8');
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0);
    head.writeUInt16LE(20, 4);
    head.writeUInt16LE(0x21, 12);
    head.writeUInt32LE(crc32(data), 14);
    head.writeUInt32LE(data.length, 18);
    head.writeUInt32LE(data.length, 22);
    head.writeUInt16LE(fileName.length, 26);
    const dir = Buffer.alloc(46);
    dir.writeUInt32LE(0x02014b50, 0);
    dir.writeUInt16LE(20, 4);
    dir.writeUInt16LE(20, 6);
    dir.writeUInt16LE(0x21, 14);
    dir.writeUInt32LE(crc32(data), 16);
    dir.writeUInt32LE(data.length, 20);
    dir.writeUInt32LE(data.length, 24);
    dir.writeUInt16LE(fileName.length, 28);
    dir.writeUInt32LE(offset, 42);
    parts.push(head, fileName, data);
    central.push(dir, fileName);
    offset += head.length + fileName.length + data.length;
  }
  const centralBuf = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(centralBuf.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...parts, centralBuf, end]);
}
function workbook(rows) {
  const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const sheet =
    '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>' +
    rows
      .map(
        (cells, r) =>
          `<row r="${r + 1}">` +
          cells.map((c, i) => `<c r="${String.fromCharCode(65 + i)}${r + 1}" t="inlineStr"><is><t>${esc(c)}</t></is></c>`).join('') +
          '</row>',
      )
      .join('') +
    '</sheetData></worksheet>';
  return storedZip([
    ['[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'],
    ['xl/worksheets/sheet1.xml', sheet],
  ]);
}

describe('local products page in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;
  let workDir;
  let created = '';

  const table = () => page.locator('.ant-table-tbody');
  const row = (code) => page.getByRole('row').filter({ hasText: code });
  // Success notices last two seconds; every notice shown is recorded so a slow step cannot miss one.
  const notice = (text) =>
    page
      .waitForFunction((t) => window.__notices.some((n) => n.includes(t)), text, { timeout: 10_000 })
      .catch(async (error) => {
        const seen = await page.evaluate(() => window.__notices.slice(-5));
        throw new Error(`no notice "${text}"; last notices: ${JSON.stringify(seen)}`, { cause: error });
      });
  const searchSku = async (code) => {
    await page.getByRole('textbox', { name: '搜索 SKU / 名称 / 卖家 SKU' }).fill(code);
    await page.keyboard.press('Enter');
  };
  const openAdvanced = async () => {
    await page.getByRole('button', { name: '高级筛选' }).click();
    await page.getByRole('button', { name: '确 定' }).or(page.getByRole('button', { name: '确定' })).first().waitFor();
  };

  before(async () => {
    server = await startSandbox();
    workDir = await mkdtemp(path.join(tmpdir(), 'velmor-products-'));
    browser = await launchBrowser();
    page = await browser.newPage();
    await page.addInitScript(() => {
      window.__notices = [];
      const selector = '[role=status],[role=alert]';
      new MutationObserver((changes) => {
        for (const change of changes) {
          const el = change.target instanceof Element ? change.target : change.target.parentElement;
          const inside = el?.closest(selector);
          const boxes = inside ? [inside] : [...(el?.querySelectorAll(selector) ?? [])];
          for (const box of boxes) if (box.textContent) window.__notices.push(box.textContent);
        }
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    errors = collectPageErrors(page);
    await signInAt(page, server.baseUrl);
    await page.keyboard.press('Control+k');
    await page.getByRole('combobox', { name: '搜索页面' }).fill('/material/local-products');
    await page.keyboard.press('Enter');
    await page.getByRole('heading', { name: '本地产品' }).waitFor({ timeout: 20_000 });
    await row('VM-1001').waitFor({ timeout: 10_000 });
  });

  // A step that failed with its dialog open would leave it over the page for the next one.
  afterEach(() => dismissDialogs(page));

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (workDir) await rm(workDir, { recursive: true, force: true });
  });

  it('creates a product from an auto-generated SKU and finds it by SKU', async () => {
    assert.equal(await page.getByTestId('product-page').innerText(), '1 / 3');
    await page.getByRole('button', { name: '新建 SKU' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: '自动生成' }).click();
    const skuInput = dialog.locator('#quick-product-sku');
    await page.waitForFunction(() => document.querySelector('#quick-product-sku')?.value?.startsWith('SKU'));
    created = await skuInput.inputValue();
    await dialog.locator('#quick-product-productName').fill('端到端测试水杯');
    await dialog.locator('#quick-product-brand').fill('Velmor');
    await dialog.getByRole('button', { name: '创 建' }).or(dialog.getByRole('button', { name: '创建' })).first().click();
    await notice('创建成功');
    await dialog.waitFor({ state: 'detached' });

    await searchSku(created);
    // The new product already heads the unfiltered list, so wait for the search's answer itself.
    await page.getByText('共 1 条').waitFor();
    await row(created).waitFor();
    assert.equal(await table().getByRole('row').count(), 1);
    assert.match(await row(created).innerText(), /端到端测试水杯/);
  });

  it('edits the product; an emptied field keeps its stored value', async () => {
    await page.getByRole('button', { name: `编辑 ${created}`, exact: true }).click();
    const dialog = page.getByRole('dialog');
    assert.equal(await dialog.locator('#quick-product-sku').isDisabled(), true);
    await dialog.locator('#quick-product-productName').fill('端到端测试水杯 改');
    await dialog.locator('#quick-product-brand').fill('');
    await dialog.getByRole('button', { name: '保 存' }).or(dialog.getByRole('button', { name: '保存' })).first().click();
    await notice('更新成功');
    await dialog.waitFor({ state: 'detached' });
    await row(created).getByText('端到端测试水杯 改').waitFor();
    assert.match(await row(created).innerText(), /Velmor/);
  });

  it('keeps the dialog and its input when the save fails', async () => {
    await server.admin.injectFault({ method: 'PATCH', path: '/api/v1/vezade/material/*', status: 500, body: 'storage offline' });
    await page.getByRole('button', { name: `编辑 ${created}`, exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.locator('#quick-product-remark').fill('这段备注不能丢');
    await dialog.getByRole('button', { name: '保 存' }).or(dialog.getByRole('button', { name: '保存' })).first().click();
    await notice('保存失败: 500 storage offline');
    assert.equal(await dialog.isVisible(), true);
    assert.equal(await dialog.locator('#quick-product-remark').inputValue(), '这段备注不能丢');
    await dialog.getByRole('button', { name: '取 消' }).or(dialog.getByRole('button', { name: '取消' })).first().click();
    await dialog.waitFor({ state: 'detached' });
  });

  it('tags the product through the tree selector', async () => {
    await page.getByRole('button', { name: `编辑 ${created} 的标签` }).click();
    const dialog = page.getByRole('dialog');
    // The selector opens on a click; one that lands while the dialog still zooms in can miss it.
    await dialog.and(page.locator('.ant-modal:not(.ant-zoom-appear)')).waitFor();
    await dialog.getByText('选择标签').click();
    const tree = page.getByRole('tree');
    await tree.getByRole('button', { name: '销售' }).click();
    await tree.getByRole('checkbox', { name: '热销' }).check();
    await tree.getByRole('checkbox', { name: '新品' }).check();
    await dialog.getByRole('button', { name: '保 存' }).or(dialog.getByRole('button', { name: '保存' })).first().click();
    await notice('标签已保存');
    await row(created).getByText('热销').waitFor();
    await row(created).getByText('新品').waitFor();
  });

  it('soft-deletes the product and recovers it from the disabled list', async () => {
    await page.getByRole('button', { name: `删除 ${created}` }).click();
    const confirmBox = page.getByRole('dialog').filter({ hasText: '删除产品 SKU?' });
    await confirmBox.getByRole('button', { name: '删除' }).or(confirmBox.getByRole('button', { name: '删 除' })).first().click();
    await notice('已删除');
    await row(created).waitFor({ state: 'detached' });

    await openAdvanced();
    await page.getByRole('radio', { name: '停用' }).check();
    await row(created).getByText('已删除').waitFor();
    assert.equal(await row(created).getByRole('button', { name: `编辑 ${created}`, exact: true }).isDisabled(), true);
    await row(created).getByRole('button', { name: '恢复' }).click();
    await notice('已恢复');
    await row(created).waitFor({ state: 'detached' });
    await openAdvanced();
    await page.getByRole('radio', { name: '启用' }).check();
    await row(created).getByText('启用中').waitFor();
  });

  it('narrows to the local SKUs of the advanced filter', async () => {
    await page.getByRole('button', { name: '重 置' }).or(page.getByRole('button', { name: '重置' })).first().click();
    await row('VM-1001').waitFor();
    await openAdvanced();
    await page.getByRole('textbox', { name: '本地 SKU' }).fill('vm-1001，VM-1002  nope');
    await page.getByRole('button', { name: '确 定' }).or(page.getByRole('button', { name: '确定' })).first().click();
    await page.getByText('共 2 条').waitFor();
    assert.equal(await table().getByRole('row').count(), 2);
    await row('VM-1001').waitFor();
    await row('VM-1002').waitFor();
  });

  it('sets the purchase cost of two selected rows', async () => {
    const batch = page.getByRole('button', { name: /批量操作/ });
    assert.equal(await batch.isDisabled(), true);
    await row('VM-1001').getByRole('checkbox').check();
    await row('VM-1002').getByRole('checkbox').check();
    await page.getByText('已选 2 项').waitFor();
    await batch.click();
    await page.getByRole('menuitem', { name: '采购成本配置' }).click();
    const dialog = page.getByRole('dialog').filter({ hasText: '批量设置采购成本' });
    await dialog.getByText('将更新所选 2 个 SKU 的默认供应商单价').waitFor();
    await dialog.locator('#batch-unit-price').fill('8.25');
    await dialog.getByRole('button', { name: '保 存' }).or(dialog.getByRole('button', { name: '保存' })).first().click();
    await notice('批量操作成功');
    await row('VM-1001').getByText('8.25').waitFor();
    await row('VM-1002').getByText('8.25').waitFor();
  });

  it('imports a workbook and downloads the product export', async () => {
    const file = path.join(workDir, 'products.xlsx');
    await writeFile(
      file,
      workbook([
        ['SKU', 'Product Name', 'Seller SKU', 'UPC', 'Brand', 'Specification', 'Material Type', 'Package Quantity'],
        ['IMP-E2E-1', '导入的收纳盒', '', '', 'HomeJoy', '', 'single', '12'],
      ]),
    );
    await page.getByRole('button', { name: /导入数据/ }).click();
    await page.getByRole('menuitem', { name: '导入产品' }).click();
    const dialog = page.getByRole('dialog').filter({ hasText: '导入产品' });
    await dialog.getByRole('button', { name: '上传文件' }).click();
    await notice('请先选择文件');
    await page.getByTestId('product-import-file').setInputFiles(file);
    await dialog.getByText('products.xlsx').waitFor();
    await dialog.getByRole('button', { name: '上传文件' }).click();
    await notice('导入成功');
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: '重 置' }).or(page.getByRole('button', { name: '重置' })).first().click();
    await searchSku('IMP-E2E-1');
    await row('IMP-E2E-1').getByText('导入的收纳盒').waitFor();

    const downloading = page.waitForEvent('download');
    await page.getByRole('button', { name: /导出数据/ }).click();
    await page.getByRole('menuitem', { name: '导出产品' }).click();
    const download = await downloading;
    assert.equal(download.suggestedFilename(), 'material-list.xlsx');
    const saved = path.join(workDir, 'export.xlsx');
    await download.saveAs(saved);
    const bytes = await readFile(saved);
    assert.equal(bytes.subarray(0, 2).toString(), 'PK');
    // The export is a compressed workbook; it imports again as it is, naming every product.
    const token = await page.evaluate(() => JSON.parse(sessionStorage.getItem('velmor_tokens')).accessToken);
    const form = new FormData();
    form.append('file', new Blob([bytes]), 'export.xlsx');
    const res = await fetch(`${server.apiBase}/vezade/material/uploadBaseInfoFile`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}`, 'X-Enterprise-Id': '1001' },
      body: form,
    });
    assert.equal(res.status, 200);
    const answer = await res.json();
    assert.equal(answer.failed, 0);
    assert.ok(answer.results.some((r) => r.sku === 'IMP-E2E-1' && r.status === 'updated'));
  });

  it('logged no page errors', () => {
    // The browser logs the injected failure of the save itself.
    const unexpected = errors.filter((e) => !/status of 500 .*\/api\/v1\/vezade\/material\//.test(e));
    assert.deepEqual(unexpected, []);
  });
});
