// Suppliers, tiered quotes and purchase orders in Chromium against the sandbox: one browser, one
// sign-in; the steps share the sandbox state and run in order.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { DEMO, dismissDialogs, signInAt, tabPanel } from '../lib/app.mjs';

/** A button's name: the kit spaces out two-character Chinese texts ("新 增"); an icon may lead. */
const spaced = (text) =>
  new RegExp(`(^|\\s)${[...text].map((c) => c.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('\\s*')}$`);

describe('suppliers and purchase orders in a browser', () => {
  let server;
  let browser;
  let page;
  let errors;
  /** Bodies of the purchase-order writes the page sent, in order. */
  const writes = [];

  const openPage = async (path) => {
    await page.keyboard.press('Control+k');
    await page.getByRole('combobox', { name: '搜索页面' }).fill(path);
    await page.keyboard.press('Enter');
  };

  /** Chooses the first option of a searchable select after typing `text`. */
  const pick = async (selector, text, optionText = text) => {
    await page.locator(selector).click();
    await page.locator(selector).fill(text);
    await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: optionText }).first().click();
  };

  const row = (poNumber) => page.getByRole('row').filter({ hasText: poNumber });
  const statusOf = (poNumber) => row(poNumber).locator('[data-status]').getAttribute('data-status');
  const waitStatus = async (poNumber, status) => {
    await row(poNumber).locator(`[data-status="${status}"]`).waitFor({ timeout: 20_000 });
  };
  const actionsOf = async (poNumber) => {
    const buttons = row(poNumber).getByTestId('row-actions').getByRole('button');
    const out = [];
    for (const b of await buttons.all()) out.push((await b.getAttribute('aria-label')) || (await b.innerText()).replace(/\s+/g, ''));
    return out;
  };
  const promptDialog = () => page.getByRole('dialog').filter({ has: page.locator('textarea') });
  const apiToken = () => page.evaluate(() => JSON.parse(sessionStorage.getItem('velmor_tokens')).accessToken);
  const api = async (method, path, body) => {
    const res = await fetch(`${server.apiBase}${path}`, {
      method,
      headers: { Authorization: `Bearer ${await apiToken()}`, 'X-Enterprise-Id': '1001', 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: res.status, body: await res.json().catch(() => null) };
  };

  before(async () => {
    server = await startSandbox();
    browser = await launchBrowser();
    page = await browser.newPage();
    page.setDefaultTimeout(20_000);
    errors = collectPageErrors(page);
    page.on('request', (req) => {
      if (req.method() !== 'GET' && req.url().includes('/vezade/purchase-orders')) {
        writes.push({ method: req.method(), path: new URL(req.url()).pathname, body: req.postDataJSON?.() ?? null });
      }
    });
    await signInAt(page, server.baseUrl, DEMO, { timeout: 60_000 });
  });

  // One failed step must not leave a dialog over the page for the tests after it.
  afterEach(() => dismissDialogs(page));

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  it('lists suppliers and looks up tiered quotes', async () => {
    await openPage('/suppliers');
    await tabPanel(page).getByText('华强电子').first().waitFor();
    await page.getByRole('button', { name: spaced('新增') }).click();
    await page.locator('#supplier-shortName').fill('E2E 精工');
    await page.locator('#supplier-leadTimeDays').fill('0');
    await page.getByRole('dialog').getByRole('button', { name: spaced('创建') }).click();
    await page.getByRole('row').filter({ hasText: 'E2E 精工' }).waitFor();
    const created = (await api('GET', '/vezade/suppliers')).body.find((s) => s.shortName === 'E2E 精工');
    assert.equal(created.leadTimeDays, 30); // 0 days is sent as the default

    await openPage('/material/quotes');
    await pick('#quote-sku', 'VM-1001');
    await pick('#quote-supplier', '华强');
    await page.locator('#quote-tiers').fill('5，150 600');
    await page.getByRole('button', { name: spaced('查询报价') }).click();
    for (const [qty, tier, total] of [
      ['5', 'default', '62.50 CNY'],
      ['150', '中批量', '1680.00 CNY'],
      ['600', '大批量', '6300.00 CNY'],
    ]) {
      const line = page.getByRole('row').filter({ hasText: total });
      await line.waitFor();
      assert.match(await line.innerText(), new RegExp(`${qty}[\\s\\S]*${tier}`));
    }
  });

  it('offers exactly the row actions of each status', async () => {
    await openPage('/purchase-orders');
    await row('PO20261201-009').waitFor();
    const expected = {
      'PO20261201-001': ['提交', '取消', '详情 / 记录', '编辑', '分享'],
      'PO20261201-002': ['审批', '驳回', '付款', '取消', '详情 / 记录', '编辑', '分享'],
      'PO20261201-004': ['下单', '付款', '取消', '详情 / 记录', '分享'],
      'PO20261201-005': ['收货', '付款', '取消', '详情 / 记录', '分享'],
      'PO20261201-006': ['收货', '付款', '取消', '详情 / 记录', '分享'],
      'PO20261201-007': ['关闭', '付款', '取消', '详情 / 记录', '分享'],
      'PO20261201-008': ['付款', '详情 / 记录', '分享'],
      'PO20261201-009': ['详情 / 记录', '分享'],
    };
    for (const [po, actions] of Object.entries(expected)) assert.deepEqual(await actionsOf(po), actions, po);
    // The ETA shows the date as sent, not its UTC date; amounts have two decimals, grouped.
    assert.match(await row('PO20261201-001').innerText(), /2026-12-20/);
    assert.match(await row('PO20261201-001').innerText(), /\d\.\d{2} CNY/);
  });

  it('quick-creates an order, dropping lines that cannot be ordered', async () => {
    // A cancelled draft does not come back: the dialog opens empty.
    await page.getByRole('button', { name: spaced('快速新建') }).click();
    const dialog = page.getByRole('dialog', { name: '新建采购单' });
    await dialog.getByRole('button', { name: spaced('添加') }).click();
    await dialog.getByTestId('quick-line').first().getByPlaceholder('SKU ID').fill('m-009');
    await dialog.getByRole('button', { name: spaced('取消') }).click();
    await dialog.waitFor({ state: 'hidden' });
    await page.getByRole('button', { name: spaced('快速新建') }).click();
    await dialog.waitFor();
    assert.equal(await dialog.getByTestId('quick-line').count(), 1);
    assert.equal(await dialog.getByTestId('quick-line').first().getByPlaceholder('SKU ID').inputValue(), '');

    await pick('#qc-supplier', '华强');
    const lines = [
      ['m-001', '0', '1'],
      ['m-002', '-3', '1'],
      ['m-003', 'abc', '1'],
      ['m-004', '2.7', ''],
    ];
    for (let i = 1; i < lines.length; i++) await dialog.getByRole('button', { name: spaced('添加') }).click();
    const inputs = dialog.getByTestId('quick-line');
    for (const [i, [sku, qty, price]] of lines.entries()) {
      const line = inputs.nth(i);
      await line.getByPlaceholder('SKU ID').fill(sku);
      await line.getByPlaceholder('数量').fill(qty);
      await line.getByPlaceholder('单价').fill(price);
    }
    const sent = page.waitForRequest((r) => r.method() === 'POST' && r.url().endsWith('/vezade/purchase-orders'));
    await dialog.getByRole('button', { name: spaced('创建') }).click();
    const body = (await sent).postDataJSON();
    assert.deepEqual(body.items, [{ skuId: 'm-004', quantity: 2, unitPrice: 0 }]);
    await dialog.waitFor({ state: 'hidden' });
  });

  let poNumber;
  it('creates an order in the editor with a tier price', async () => {
    await page.getByRole('button', { name: spaced('采购工作台') }).click();
    await page.getByText('新建采购单').first().waitFor();
    await pick('#po-supplier', '华强');
    await pick('input[id^="po-sku-"]', 'VM-1001');
    await page.getByRole('textbox', { name: '数量' }).fill('150');
    await page.locator('.ant-table-row').getByRole('button', { name: spaced('阶梯报价') }).click();
    const quote = page.getByRole('dialog').filter({ hasText: '供应商报价关系' });
    await quote.getByText('阶梯价格', { exact: true }).waitFor();
    assert.equal(await quote.locator('#quote-qty').inputValue(), '150');
    await quote.getByRole('button', { name: spaced('查询') }).click();
    await quote.getByTestId('quote-result').waitFor();
    assert.match(await quote.getByTestId('quote-result').innerText(), /11\.2/);
    await quote.getByRole('button', { name: spaced('确认') }).click();
    assert.equal(await page.getByRole('textbox', { name: '单价' }).inputValue(), '11.2');
    assert.equal(await page.getByTestId('line-subtotal').innerText(), '1680.00 CNY');
    const created = page.waitForResponse((r) => r.request().method() === 'POST' && r.url().endsWith('/vezade/purchase-orders'));
    await page.getByRole('button', { name: spaced('创建采购单') }).click();
    const answer = await (await created).json();
    assert.equal(answer.items[0].supplierSkuId, 'ssr-001');
    poNumber = answer.poNumber;
    await row(poNumber).waitFor();
  });

  it('moves the order through its workflow', async () => {
    await row(poNumber).getByRole('button', { name: spaced('提交') }).click();
    await waitStatus(poNumber, 'pending');

    await row(poNumber).getByRole('button', { name: spaced('审批') }).click();
    await promptDialog().locator('textarea').fill('同意采购');
    await promptDialog().getByRole('button', { name: spaced('确认') }).click();
    await waitStatus(poNumber, 'approved');
    assert.deepEqual(writes.at(-1).body, { comment: '同意采购' });

    await row(poNumber).getByRole('button', { name: spaced('下单') }).click();
    await waitStatus(poNumber, 'sent');

    const receive = async (qty) => {
      await row(poNumber).getByRole('button', { name: spaced('收货') }).click();
      const dialog = page.getByRole('dialog', { name: '收货 / 退货' });
      await dialog.getByRole('textbox', { name: '数量' }).fill(qty);
      await dialog.getByRole('button', { name: spaced('确认收货') }).click();
      await dialog.waitFor({ state: 'hidden' });
    };
    await receive('100');
    await waitStatus(poNumber, 'partial');
    await receive('50');
    await waitStatus(poNumber, 'received');
    await row(poNumber).getByRole('button', { name: spaced('关闭') }).click();
    await waitStatus(poNumber, 'closed');
  });

  it('rejects only with a reason and cancels with an empty one', async () => {
    await row('PO20261201-003').getByRole('button', { name: spaced('驳回') }).click();
    const confirmReject = promptDialog().getByRole('button', { name: spaced('确认') });
    assert.equal(await confirmReject.isDisabled(), true);
    await promptDialog().locator('textarea').fill('   ');
    assert.equal(await confirmReject.isDisabled(), true);
    await promptDialog().locator('textarea').fill('价格过高');
    await confirmReject.click();
    await waitStatus('PO20261201-003', 'draft');
    // The next prompt must not find this one while it fades out.
    await promptDialog().waitFor({ state: 'detached' });

    await row('PO20261201-004').getByRole('button', { name: spaced('取消') }).click();
    await promptDialog().getByRole('button', { name: spaced('确认') }).click();
    await waitStatus('PO20261201-004', 'cancelled');
    await promptDialog().waitFor({ state: 'detached' });
    assert.deepEqual(writes.at(-1), { method: 'POST', path: '/api/v1/vezade/purchase-orders/po-004/cancel', body: { reason: '' } });
  });

  it('batch actions send only the shown selection; a dismissed return sends nothing', async () => {
    await row('PO20261201-001').getByRole('checkbox').check();
    await page.getByRole('combobox', { name: '状态' }).click();
    await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: '待审批' }).click();
    await waitStatus('PO20261201-002', 'pending');
    await page.getByRole('region', { name: '采购单列表' }).locator('thead').getByRole('checkbox').check();
    await page.getByTestId('list-bulk-bar').getByText('已选 1 项').waitFor();

    const before = writes.length;
    await page.getByRole('button', { name: spaced('批量退回') }).click();
    await promptDialog().getByRole('button', { name: spaced('取消') }).click();
    assert.equal(writes.length, before);
    await page.getByTestId('list-bulk-bar').waitFor();

    await page.getByRole('button', { name: spaced('批量审批') }).click();
    await page.getByTestId('list-bulk-bar').waitFor({ state: 'hidden' });
    assert.deepEqual(writes.at(-1).body, { ids: 'po-002' });
    await page.getByRole('combobox', { name: '状态' }).click();
    await page.locator('.ant-select-dropdown:visible .ant-select-item-option', { hasText: '全部状态' }).click();
    await waitStatus('PO20261201-002', 'approved');
    assert.equal(await statusOf('PO20261201-001'), 'draft');
  });

  it('a batch that changes only some orders says so and names the ones left', async () => {
    await row('PO20261201-001').getByRole('checkbox').check();
    await row('PO20261201-002').getByRole('checkbox').check();
    await page.getByTestId('list-bulk-bar').getByText('已选 2 项').waitFor();
    await page.getByRole('button', { name: spaced('批量退回') }).click();
    await promptDialog().getByRole('button', { name: spaced('确认') }).click();
    await page.getByText(/: 1 \/ 2$/).waitFor();
    await page.getByText(/PO20261201-001 当前状态（draft）不允许退回/).waitFor();
    await waitStatus('PO20261201-002', 'draft');
    assert.equal(await statusOf('PO20261201-001'), 'draft');
  });

  it('shows the service refusal and leaves the list as it was', async () => {
    // The order was cancelled elsewhere: the page still offers Close.
    assert.equal((await api('POST', '/vezade/purchase-orders/po-007/cancel', { reason: 'elsewhere' })).status, 200);
    await row('PO20261201-007').getByRole('button', { name: spaced('关闭') }).click();
    await page.getByText(/关闭 失败: 409 .*不允许执行此操作/).waitFor();
    assert.equal(await statusOf('PO20261201-007'), 'received');
    // The refused call itself is the only console line.
    assert.deepEqual(
      errors.filter((e) => !/status of 409 .*po-007\/close/.test(e)),
      [],
    );
  });
});
