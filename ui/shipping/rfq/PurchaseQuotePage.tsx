// "/shipv2/purchase-quote": purchase quotes made from an RFQ batch, and the confirmed prices per SKU.
import { useState } from 'react';
import { Button, Modal, Spin } from 'antd';
import { EyeOutlined, PlusOutlined } from '@ant-design/icons';
import {
  DataTable,
  FormDialog,
  ListBlock,
  RowIconButton,
  failureParts,
  formatDateTime,
  listItems,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { loadFailedText, weightCell } from './cells';
import { head, numberOf } from './model';
import { rfqRequest } from './requests';

interface PurchaseQuote {
  id: string;
  orderId: string;
  number?: string;
  weight?: number;
  boxNum?: number;
  remark?: string;
  optTime?: string;
}

interface QuoteItem {
  id: string;
  sku?: string;
  skuCode?: string;
  amount?: number;
  quantity?: number;
  confirmedPrices?: unknown[];
}

export default function PurchaseQuotePage() {
  const text = useShipText();
  const api = useBlocksApi();
  const [creating, setCreating] = useState<(() => Promise<void>) | null>(null);
  const [items, setItems] = useState<{ rows: QuoteItem[]; loading: boolean } | null>(null);

  const showItems = async (q: PurchaseQuote) => {
    setItems({ rows: [], loading: true });
    try {
      const answer = await sendRequest(
        api,
        rfqRequest('purchaseQuoteItems', undefined, { orderId: q.orderId }),
      );
      setItems({ rows: listItems<QuoteItem>(answer), loading: false });
    } catch (e) {
      setItems(null);
      toast.error(`${text('purchaseQuote.itemsFailed', 'load items failed')}: ${failureParts(e).status}`);
    }
  };

  const fields: FieldSpec[] = [
    { key: 'orderId', label: 'RFQ Order ID', required: true, full: true },
    { key: 'number', label: text('purchaseQuote.form.number', '采购单号(留空自动生成)'), full: true },
    { key: 'weight', label: text('purchaseQuote.form.weight', '总重'), kind: 'number' },
    { key: 'boxNum', label: text('purchaseQuote.form.boxNum', '箱数'), kind: 'number' },
    { key: 'remark', label: text('purchaseQuote.form.remark', '备注'), full: true },
  ];
  const columns: TableColumn<PurchaseQuote>[] = [
    {
      key: 'number',
      label: text('purchaseQuote.col.number', '采购单号'),
      render: (q) => q.number || head(q.id, 8),
    },
    { key: 'orderId', label: 'RFQ Order', render: (q) => head(q.orderId, 12) },
    {
      key: 'weight',
      label: text('purchaseQuote.col.weight', '重量'),
      align: 'right',
      render: (q) => weightCell(q.weight),
    },
    {
      key: 'boxNum',
      label: text('purchaseQuote.col.boxNum', '箱数'),
      align: 'right',
      render: (q) => weightCell(q.boxNum),
    },
    {
      key: 'optTime',
      label: text('purchaseQuote.col.optTime', '更新'),
      render: (q) => formatDateTime(q.optTime, { missing: '-' }),
    },
  ];
  const itemColumns: TableColumn<QuoteItem>[] = [
    { key: 'sku', label: 'SKU', render: (i) => i.sku || i.skuCode || '-' },
    {
      key: 'amount',
      label: text('purchaseQuote.items.amount', '数量'),
      align: 'right',
      render: (i) => weightCell(i.amount ?? i.quantity),
    },
    {
      key: 'confirmedPrices',
      label: text('purchaseQuote.items.confirmed', '已确认报价数'),
      align: 'right',
      render: (i) => (Array.isArray(i.confirmedPrices) ? i.confirmedPrices.length : 0),
    },
  ];

  return (
    <>
      <ListBlock<PurchaseQuote>
        testId="rfq-purchase-quotes"
        title={text('purchaseQuote.title', 'RFQ 采购报价单')}
        name="rfq-purchase-quotes"
        request={(filters, page) => rfqRequest('purchaseQuoteList', undefined, { ...filters, ...page })}
        paging={{ mode: 'server', pageSize: 20 }}
        filters={[{ key: 'search', kind: 'search', placeholder: text('purchaseQuote.search', '按单号搜索') }]}
        columns={columns}
        headerActions={(ctx) => (
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(() => ctx.reload)}>
            {text('purchaseQuote.newBtn', '从 RFQ Order 物化')}
          </Button>
        )}
        rowActions={(q) => (
          <RowIconButton
            icon={<EyeOutlined />}
            label={text('purchaseQuote.view', '查看')}
            onClick={() => void showItems(q)}
          />
        )}
        texts={{
          empty: text('purchaseQuote.empty', '暂无采购报价'),
          total: text('purchaseQuote.total', '共 {{total}} 条'),
          refresh: text('rfqCommon.refresh', 'Refresh'),
          search: text('rfqCommon.search', 'Search'),
          loadFailed: loadFailedText(text),
        }}
      />
      <FormDialog
        open={creating !== null}
        title={text('purchaseQuote.newTitle', '从 RFQ Order 物化采购报价')}
        fields={fields}
        submitText={text('purchaseQuote.submit', '物化')}
        cancelText={text('purchaseQuote.cancel', '取消')}
        idPrefix="rfq-purchase-quote"
        validate={(v) =>
          String(v.orderId ?? '').trim() ? null : text('purchaseQuote.orderRequired', '请填写 RFQ 订单 ID')
        }
        onClose={() => setCreating(null)}
        onSubmit={async (v) => {
          const body: Record<string, unknown> = { orderId: String(v.orderId).trim() };
          const number = String(v.number ?? '').trim();
          if (number) body.number = number;
          for (const key of ['weight', 'boxNum']) {
            const n = numberOf(v[key]);
            if (n !== undefined) body[key] = n;
          }
          const remark = String(v.remark ?? '').trim();
          if (remark) body.remark = remark;
          try {
            await sendRequest(api, rfqRequest('purchaseQuoteSave', undefined, body));
          } catch (e) {
            const { status, body: reason } = failureParts(e);
            toast.error(`${text('purchaseQuote.saveFailed', 'save failed')}: ${status} ${reason}`.trim());
            throw e;
          }
          toast.success(text('purchaseQuote.saved', '保存成功'));
          void creating?.();
        }}
      />
      <Modal
        open={items !== null}
        title={text('purchaseQuote.items.title', '采购明细(已确认报价)')}
        onCancel={() => setItems(null)}
        footer={<Button onClick={() => setItems(null)}>{text('purchaseQuote.close', '关闭')}</Button>}
        width={640}
      >
        <Spin spinning={items?.loading ?? false}>
          <DataTable<QuoteItem>
            size="small"
            rows={items?.rows ?? []}
            columns={itemColumns}
            rowKey={(i) => i.id ?? i.sku}
            empty={text('purchaseQuote.items.empty', '无明细')}
          />
        </Spin>
      </Modal>
    </>
  );
}
