// The batch detail: its shipments, the suppliers it was broadcast to, their quotes, and the batch's
// actions (broadcast, revoke, quote on a supplier's behalf, accept one quote, close).
import { useState } from 'react';
import { Button, Flex, Modal, Space, Tag, Typography } from 'antd';
import { CloseCircleOutlined, EditOutlined } from '@ant-design/icons';
import { failureText, useInvalidateList } from '../../shell/api';
import {
  DataTable,
  RowIconButton,
  confirm,
  failureParts,
  sendRequest,
  toast,
  useBlocksApi,
  useSharedText,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { useBroadcastDialog } from './BroadcastDialog';
import { OrderStatus, moneyCell, weightCell } from './cells';
import { canAccept, canClose, isOpen, type RfqOrder, type RfqQuote } from './model';
import { QuoteDialog, type QuoteTarget } from './QuoteDialog';
import { rfqRequest } from './requests';

type BatchShipment = NonNullable<RfqOrder['shipments']>[number];

export const ORDER_LIST = 'rfq-orders';

export function useBatchDetail() {
  const text = useShipText();
  const sharedText = useSharedText();
  const api = useBlocksApi();
  const invalidate = useInvalidateList();
  const [order, setOrder] = useState<RfqOrder | null>(null);
  const [quoteFor, setQuoteFor] = useState<QuoteTarget | null>(null);
  const saved = () => toast.success(sharedText('messages.saveSuccess', '保存成功'));

  const load = (id: string) => sendRequest(api, rfqRequest('orderGet', { id })) as Promise<RfqOrder>;
  const open = async (id: string) => {
    try {
      setOrder(await load(id));
    } catch (e) {
      toast.error(`${text('rfqCommon.loadFailed', 'load failed: ')}${failureParts(e).status}`);
    }
  };
  // After each change the detail is fetched again (kept as shown when that fails) and the list reloads.
  const refresh = async () => {
    void invalidate(ORDER_LIST);
    if (!order) return;
    try {
      setOrder(await load(order.id));
    } catch {
      // The detail shown stays.
    }
  };
  // Revoke, accept and close report the service's answer alone.
  const act = async (request: Parameters<typeof sendRequest>[1]) => {
    try {
      await sendRequest(api, request);
      saved();
      await refresh();
    } catch (e) {
      toast.error(failureParts(e).body || failureText(sharedText('messages.saveFailed', '保存失败'), e));
    }
  };
  const broadcast = useBroadcastDialog(() => void refresh());

  const revoke = async (supplierId: string) => {
    if (!order) return;
    const ok = await confirm({
      kind: 'danger',
      title: text('rfqOrder.confirmRevokeTitle', '撤销询价?'),
      message: text('rfqOrder.revoke', 'Revoke Broadcast'),
      confirmText: sharedText('actions.confirm', '确认'),
    });
    if (ok) await act(rfqRequest('broadcastRevoke', undefined, { orderId: order.id, supplierId }));
  };
  const accept = async (quote: RfqQuote) => {
    const ok = await confirm({
      kind: 'destructive',
      title: text('rfqOrder.confirmPriceConfirmTitle', '确认报价?'),
      message: text(
        'rfqOrder.confirmPriceConfirm',
        'Accept the quote from {{supplier}}? The batch will be marked as confirmed.',
        {
          supplier: quote.supplierName ?? '',
        },
      ),
      detail: text('rfqOrder.confirmPriceConfirmDetail', '确认后不可调整,请确认报价无误。'),
      confirmText: sharedText('actions.confirm', '确认'),
    });
    if (ok) await act(rfqRequest('priceConfirm', { quoteId: quote.id }, {}));
  };
  // Closing cannot be undone, so it is asked first.
  const close = async () => {
    if (!order) return;
    const ok = await confirm({
      kind: 'danger',
      title: text('rfqOrder.confirmCloseTitle', 'Close this batch?'),
      message: text(
        'rfqOrder.confirmClose',
        'Batch {{no}} will be closed: no more broadcasts, quotes or acceptance.',
        {
          no: order.orderNo,
        },
      ),
      confirmText: text('rfqOrder.closeBatch', 'Close Batch'),
    });
    if (ok) await act(rfqRequest('orderStatus', { id: order.id }, { status: 4 }));
  };

  const shipmentColumns: TableColumn<BatchShipment>[] = [
    { key: 'shipmentNo', label: text('rfqShipment.col.shipmentNo', 'Shipment No.') },
    { key: 'name', label: text('rfqShipment.col.name', 'Name') },
    {
      key: 'weight',
      label: text('rfqShipment.col.weight', 'Weight (kg)'),
      align: 'right',
      render: (s) => weightCell(s.weight),
    },
    {
      key: 'boxNum',
      label: text('rfqShipment.col.boxNum', 'Boxes'),
      align: 'right',
      render: (s) => weightCell(s.boxNum ?? 0),
    },
  ];
  const quoteColumns: TableColumn<RfqQuote>[] = [
    {
      key: 'supplier',
      label: text('rfqOrder.col.supplier', 'Supplier'),
      render: (q) => q.supplierName || q.supplierId || '-',
    },
    { key: 'supplierChannel', label: text('rfqOrder.col.channel', 'Channel') },
    {
      key: 'unitPrice',
      label: text('rfqOrder.col.unitPrice', 'Unit Price'),
      align: 'right',
      render: (q) => moneyCell(q.unitPrice),
    },
    {
      key: 'totalFee',
      label: text('rfqOrder.col.totalFee', 'Total Fee'),
      align: 'right',
      render: (q) => <strong>{moneyCell(q.totalFee)}</strong>,
    },
    {
      key: 'confirm',
      label: text('rfqOrder.col.accepted', 'Accepted'),
      render: (q) => (q.confirm ? <Tag color="success">{text('rfqOrder.accepted', 'Accepted')}</Tag> : '-'),
    },
    {
      key: 'actions',
      label: sharedText('actions.operation', '操作'),
      render: (q) =>
        order && canAccept(order, q) ? (
          <Button size="small" color="green" variant="solid" onClick={() => void accept(q)}>
            {text('rfqOrder.acceptQuote', 'Accept This Quote')}
          </Button>
        ) : null,
    },
  ];

  const section = (title: string, extra?: React.ReactNode) => (
    <Flex justify="space-between" align="center" style={{ margin: '16px 0 8px' }}>
      <Typography.Title level={5} style={{ margin: 0 }}>
        {title}
      </Typography.Title>
      {extra}
    </Flex>
  );

  const dialog = (
    <>
      <Modal
        open={order !== null}
        width={1000}
        onCancel={() => setOrder(null)}
        title={
          order && (
            <Flex justify="space-between" align="center" style={{ paddingRight: 32 }}>
              <span>{text('rfqOrder.detailTitle', 'Batch Details {{no}}', { no: order.orderNo })}</span>
              <OrderStatus status={order.status} text={text} />
            </Flex>
          )
        }
        styles={{ body: { maxHeight: '65vh', overflowY: 'auto' } }}
        footer={
          <Flex justify="end" gap={8}>
            {order && canClose(order) && (
              <Button danger onClick={() => void close()}>
                {text('rfqOrder.closeBatch', 'Close Batch')}
              </Button>
            )}
            <Button onClick={() => setOrder(null)}>{sharedText('actions.close', '关闭')}</Button>
          </Flex>
        }
      >
        {order && (
          <div data-testid="rfq-batch-detail">
            {section(text('rfqOrder.shipmentList', 'Shipment List'))}
            <DataTable<BatchShipment>
              size="small"
              rows={order.shipments ?? []}
              columns={shipmentColumns}
              rowKey={(s) => s.id}
              empty={text('rfqShipment.empty', 'No RFQ shipments yet')}
            />
            {section(
              text('rfqOrder.broadcastSuppliers', 'Broadcast Suppliers'),
              isOpen(order) && (
                <Button onClick={() => void broadcast.open(order)}>
                  {text('rfqOrder.broadcast', 'Broadcast to Suppliers')}
                </Button>
              ),
            )}
            {(order.suppliers ?? []).length === 0 ? (
              <Typography.Text type="secondary">
                {text('rfqOrder.noBroadcast', 'Not broadcast to any supplier yet')}
              </Typography.Text>
            ) : (
              <Flex wrap gap={8} data-testid="rfq-broadcast-list">
                {(order.suppliers ?? []).map((s) => (
                  <Space
                    key={s.id}
                    data-testid="rfq-broadcast-supplier"
                    style={{
                      border: '1px solid var(--ant-color-border)',
                      borderRadius: 6,
                      padding: '4px 8px',
                    }}
                  >
                    <span>{s.supplierName || s.supplierId}</span>
                    {s.status === 1 ? (
                      <Tag color="success">{text('rfqOrder.status.2', 'Quoted')}</Tag>
                    ) : (
                      <Tag>{text('rfqOrder.status.1', 'In Progress')}</Tag>
                    )}
                    {isOpen(order) && (
                      <>
                        <RowIconButton
                          icon={<EditOutlined />}
                          label={text('rfqOrder.quoteOnBehalf', 'Enter Quote on Behalf')}
                          onClick={() => setQuoteFor({ orderId: order.id, supplierId: s.supplierId })}
                        />
                        <RowIconButton
                          kind="delete"
                          icon={<CloseCircleOutlined />}
                          label={text('rfqOrder.revoke', 'Revoke Broadcast')}
                          onClick={() => void revoke(s.supplierId)}
                        />
                      </>
                    )}
                  </Space>
                ))}
              </Flex>
            )}
            {section(text('rfqOrder.quotes', 'Supplier Quotes'))}
            <DataTable<RfqQuote>
              size="small"
              rows={order.quotations ?? []}
              columns={quoteColumns}
              rowKey={(q) => q.id}
              empty={text('rfqOrder.noQuotes', 'No supplier quotes yet')}
            />
          </div>
        )}
      </Modal>
      {broadcast.dialog}
      <QuoteDialog target={quoteFor} onClose={() => setQuoteFor(null)} onDone={() => void refresh()} />
    </>
  );
  return { open, dialog };
}
