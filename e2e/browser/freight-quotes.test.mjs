// Freight quotation requests in Chromium against the sandbox: a pending shipment grouped into a
// batch whose detail opens at once, broadcast to two suppliers who both quote, one quote accepted
// (the other then offers nothing, and the service refuses a second acceptance), a batch closed only
// after a danger question; a failed list load with its retry and a failed shipment save that keeps
// the dialog.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, it } from 'node:test';
import { collectPageErrors, launchBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { dismissDialogs, openPageByRoute, recordNotices, signInAt, spaced, waitForNotice } from '../lib/app.mjs';
import { pageKit } from '../lib/page.mjs';

const RFQ = '/vezade/ship/shipv2';

describe('freight quotation requests in a browser', () => {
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

  const { panel, row, dialog, save, answer, api } = pageKit(() => page, { apiBase: () => server.apiBase });
  const detail = () => page.getByTestId('rfq-batch-detail');
  const closeDetail = () =>
    dialog().locator('.ant-modal-footer').getByRole('button', { name: spaced('关闭') }).click();
  const quoteRow = (supplier) => detail().locator('.ant-table-row', { hasText: supplier });

  it('batches a shipment, broadcasts it, takes two quotes, accepts one and closes another batch', async () => {
    const created = await api('POST', `${RFQ}/shipment`, {
      name: 'E2E 询价货件',
      isFar: false,
      weight: 42,
      items: [{ sku: 'VM-1001', name: '便携榨汁杯', quantity: 30 }],
    });
    assert.equal(created.status, 201);

    await openPageByRoute(page, '/shipv2/quotes', '询价货件');
    // Only pending shipments can be picked.
    assert.equal(await row('RS20261120-004').locator('.ant-checkbox-input').isDisabled(), true);
    await row('E2E 询价货件').locator('.ant-checkbox-input').check();
    await panel().getByRole('button', { name: '创建询价批次 (1)' }).click();
    await waitForNotice(page, '创建成功');

    // The batch tab opens with the new batch's detail.
    await detail().getByText('E2E 询价货件').waitFor();
    await detail().getByText('尚未向任何供应商询价').waitFor();
    await detail().getByRole('button', { name: '发送给供应商' }).click();
    const picker = page.getByRole('dialog').filter({ hasText: '选择要询价的供应商' });
    await picker.getByLabel('顺达国际货运').check();
    await picker.getByLabel('海通物流').check();
    await picker.getByRole('button', { name: '发送给供应商' }).click();
    await waitForNotice(page, '保存成功');
    await detail().getByTestId('rfq-broadcast-supplier').nth(1).waitFor();

    // One quote entered on the supplier's behalf, the other as the supplier submits it.
    await detail()
      .getByTestId('rfq-broadcast-supplier')
      .filter({ hasText: '顺达国际货运' })
      .getByRole('button', { name: '代供应商报价' })
      .click();
    await dialog().getByLabel('渠道名称').fill('美森快船');
    await dialog().getByLabel('单价').fill('6.5');
    await dialog().getByLabel('总费用').fill('1280');
    await save();
    await waitForNotice(page, '保存成功');
    await quoteRow('美森快船').waitFor();
    const { orderId } = (await api('GET', `${RFQ}/shipment/${created.body.id}`)).body;
    const quoted = await api('POST', `${RFQ}/submit-price`, {
      orderId,
      supplierId: 'rfqsup-002',
      prices: [{ supplierChannel: '空派专线', unitPrice: 18, totalFee: 3600 }],
    });
    assert.equal(quoted.status, 200);
    await closeDetail();
    await row(quoted.body.orderNo).getByRole('button', { name: '查看' }).click();
    await quoteRow('空派专线').waitFor();
    assert.equal(await quoteRow('1,280.00').count(), 1);

    await quoteRow('美森快船').getByRole('button', { name: '采纳此报价' }).click();
    await answer('确认报价?', spaced('确认'));
    await waitForNotice(page, '保存成功');
    await quoteRow('美森快船').getByText('已采纳').waitFor();
    // Once one is accepted no other quote offers acceptance, and the batch offers no close.
    assert.equal(await detail().getByRole('button', { name: '采纳此报价' }).count(), 0);
    assert.equal(await dialog().getByRole('button', { name: '关闭批次' }).count(), 0);
    const other = quoted.body.quotations.find((q) => q.supplierId === 'rfqsup-002');
    assert.equal((await api('POST', `${RFQ}/price/${other.id}/confirm`, {})).status, 409);
    await closeDetail();
    await row(quoted.body.orderNo, '已确认').waitFor();

    // Closing asks first: a cancelled question sends nothing.
    await row('RB20261123-002').getByRole('button', { name: '查看' }).click();
    await detail().getByText('欧洲铁路卡派').waitFor();
    await dialog().getByRole('button', { name: '关闭批次' }).click();
    await answer('关闭该批次?', spaced('取消'));
    assert.equal(await dialog().getByText('已报价').count() > 0, true);
    await dialog().getByRole('button', { name: '关闭批次' }).click();
    await answer('关闭该批次?', '关闭批次');
    await waitForNotice(page, '保存成功');
    await dialog().getByText('已关闭').first().waitFor();
    assert.equal(await detail().getByRole('button', { name: '发送给供应商' }).count(), 0);
    assert.equal(await detail().getByRole('button', { name: '采纳此报价' }).count(), 0);
    assert.deepEqual(errors, []);
  });

  it('shows a failed load with a retry, and keeps a failed shipment save open with what was typed', async () => {
    await openPageByRoute(page, '/shipv2/quotes', '询价货件');
    await server.admin.injectFault({ method: 'POST', path: `/api/v1${RFQ}/shipment/list`, status: 500 });
    await panel().getByRole('button', { name: /刷\s*新/ }).click();
    const failure = panel().getByRole('alert');
    await failure.getByText('加载失败: 500').waitFor();
    await failure.getByRole('button', { name: spaced('重试') }).click();
    await row('RS20261201-001').waitFor();

    await panel().getByRole('button', { name: /新建货件/ }).click();
    await dialog().getByLabel('货件名称').fill('保存失败的货件');
    await server.admin.injectFault({ method: 'POST', path: `/api/v1${RFQ}/shipment`, status: 500, body: '询价服务繁忙' });
    await save();
    await waitForNotice(page, '保存失败: 500 询价服务繁忙');
    assert.equal(await dialog().getByLabel('货件名称').inputValue(), '保存失败的货件');
    await save();
    await waitForNotice(page, '创建成功');
    await row('保存失败的货件').waitFor();
  });
});
