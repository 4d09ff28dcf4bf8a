import { useEffect, useState } from 'react';
import { Button, Descriptions, Modal, Spin, Typography } from 'antd';
import { DataTable, formatAmount, formatDateTime, toast, type TableColumn } from '../../shell/blocks';
import { errorMessage } from '../../shell/api';
import { MONO, useAlibabaText, useSend } from '../common';
import { alibabaRequest } from '../requests';
import { ORDER_STATUSES, orderItems, type AlibabaOrder, type AlibabaOrderItem } from './model';
import { OrderStatus } from './OrderList';

const dash = (v: unknown) => (v === undefined || v === null || v === '' ? '-' : String(v));

/** One 1688 order with its items, loaded by its record id. */
export function OrderDetailDialog({
  order,
  onClose,
  onBind,
}: {
  order: AlibabaOrder;
  onClose: () => void;
  onBind: (loaded: AlibabaOrder) => void;
}) {
  const text = useAlibabaText();
  const send = useSend();
  const [loaded, setLoaded] = useState<AlibabaOrder | null>(null);
  const [loading, setLoading] = useState(true);
  useEffect(() => {
    let live = true;
    send(alibabaRequest('orderDetail', { id: order.id }))
      .then((answer) => live && setLoaded((answer ?? null) as AlibabaOrder | null))
      .catch((e: unknown) => {
        if (live)
          toast.error(
            text('import.toast.loadDetailFail', 'Load detail failed: {{msg}}', { msg: errorMessage(e) }),
          );
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [order.id, send, text]);

  const columns: TableColumn<AlibabaOrderItem>[] = [
    {
      key: 'name',
      label: text('import.col.itemName', 'Item name'),
      render: (i) => dash(i.name ?? i.productName),
    },
    { key: 'spec', label: text('import.col.spec', 'Spec'), render: (i) => dash(i.specInfo ?? i.skuInfo) },
    { key: 'qty', label: text('import.col.qty', 'Qty'), render: (i) => dash(i.quantity ?? i.amount) },
    {
      key: 'unitPrice',
      label: text('import.col.unitPrice', 'Unit price'),
      render: (i) => formatAmount(i.price ?? i.unitPrice, { missing: '-' }),
    },
    {
      key: 'itemAmount',
      label: text('orders.col.amount', 'Amount'),
      render: (i) => formatAmount(i.itemAmount ?? i.amount, { missing: '-' }),
    },
  ];
  const o = loaded;
  return (
    <Modal
      open
      width={760}
      title={text('import.detailModal', '1688 Order detail')}
      onCancel={onClose}
      styles={{ body: { maxHeight: '65vh', overflowY: 'auto' } }}
      footer={[
        <Button key="close" onClick={onClose}>
          {text('common.close', 'Close')}
        </Button>,
        ...(o?.orderId
          ? [
              <Button key="bind" type="primary" onClick={() => onBind(o)}>
                {text('import.bindToLineDetail', 'Bind to PO line')}
              </Button>,
            ]
          : []),
      ]}
    >
      {loading ? (
        <Spin />
      ) : !o ? (
        <Typography.Text type="secondary">{text('import.noDetail', 'No detail data')}</Typography.Text>
      ) : (
        <>
          <Descriptions size="small" column={2} bordered>
            <Descriptions.Item label={text('orders.col.orderId', 'Order ID')}>
              <span style={MONO}>{dash(o.orderId)}</span>
            </Descriptions.Item>
            <Descriptions.Item label={text('orders.col.status', 'Status')}>
              <OrderStatus status={o.status} translated={Object.keys(ORDER_STATUSES)} />
            </Descriptions.Item>
            <Descriptions.Item label={text('orders.col.buyer', 'Buyer')}>
              {dash(o.buyerLoginId)}
            </Descriptions.Item>
            <Descriptions.Item label={text('orders.col.seller', 'Seller')}>
              {dash(o.sellerLoginId)}
            </Descriptions.Item>
            <Descriptions.Item label={text('orders.col.amount', 'Amount')}>
              {`${formatAmount(o.totalAmount ?? 0)} ${o.currency ?? ''}`.trim()}
            </Descriptions.Item>
            <Descriptions.Item label={text('orders.col.placedAt', 'Placed at')}>
              {formatDateTime(o.createOrderTime, { missing: '-' })}
            </Descriptions.Item>
          </Descriptions>
          <Typography.Title level={5} style={{ marginTop: 16 }}>
            {text('import.itemList', 'Items')}
          </Typography.Title>
          <DataTable<AlibabaOrderItem>
            rows={orderItems(o)}
            columns={columns}
            rowKey={(i) => String(i.id ?? JSON.stringify(i))}
            size="small"
            empty={text('import.noItems', 'No items')}
          />
        </>
      )}
    </Modal>
  );
}
