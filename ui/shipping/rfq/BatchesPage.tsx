// "/shipv2/orders": the RFQ batches; a batch id handed over in `?open=` opens its detail at once.
import { useEffect, useRef } from 'react';
import { EyeOutlined } from '@ant-design/icons';
import { useLocation } from 'react-router';
import { failureText } from '../../shell/api';
import {
  ListBlock,
  RowIconButton,
  confirm,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { ORDER_LIST, useBatchDetail } from './BatchDetail';
import { OrderStatus, loadFailedText, orderStatusLabel, weightCell } from './cells';
import { ORDER_STATUSES, canDeleteOrder, type RfqOrder } from './model';
import { rfqRequest } from './requests';

export default function RfqBatchesPage() {
  const text = useShipText();
  const shared = useShared();
  const api = useBlocksApi();
  const detail = useBatchDetail();

  const handedOver = new URLSearchParams(useLocation().search).get('open');
  const opened = useRef<string | null>(null);
  useEffect(() => {
    if (handedOver && opened.current !== handedOver) {
      opened.current = handedOver;
      void detail.open(handedOver);
    }
  }, [handedOver, detail]);

  const remove = async (order: RfqOrder, reload: () => Promise<void>) => {
    const ok = await confirm({
      kind: 'danger',
      title: text('rfqOrder.confirmDeleteTitle', '删除询价单?'),
      message: text('rfqOrder.confirmDelete', '确认删除该询价单?'),
      confirmText: shared('actions.delete'),
    });
    if (!ok) return;
    try {
      await sendRequest(api, rfqRequest('orderDelete', { id: order.id }));
      toast.success(shared('messages.deleteSuccess'));
      void reload();
    } catch (e) {
      toast.error(failureText(shared('messages.deleteFailed'), e));
    }
  };

  const count = (n: number | undefined) => weightCell(n ?? 0);
  const columns: TableColumn<RfqOrder>[] = [
    { key: 'orderNo', label: text('rfqOrder.col.orderNo', 'Batch No.') },
    {
      key: 'shipmentCount',
      label: text('rfqOrder.col.shipments', 'Shipments'),
      align: 'right',
      render: (o) => count(o.shipmentCount),
    },
    {
      key: 'supplierCount',
      label: text('rfqOrder.col.suppliers', 'Suppliers'),
      align: 'right',
      render: (o) => count(o.supplierCount),
    },
    {
      key: 'quotationCount',
      label: text('rfqOrder.col.quotes', 'Quotes'),
      align: 'right',
      render: (o) => count(o.quotationCount),
    },
    {
      key: 'weight',
      label: text('rfqOrder.col.weight', 'Weight (kg)'),
      align: 'right',
      render: (o) => weightCell(o.weight),
    },
    {
      key: 'status',
      label: text('rfqOrder.col.status', 'Status'),
      render: (o) => <OrderStatus status={o.status} text={text} />,
    },
  ];

  return (
    <>
      <ListBlock<RfqOrder>
        testId="rfq-orders"
        title={text('rfqOrder.title', 'RFQ Batches')}
        name={ORDER_LIST}
        request={(filters) => rfqRequest('orderList', undefined, filters)}
        filters={[
          {
            key: 'search',
            kind: 'search',
            placeholder: text('rfqOrder.searchPlaceholder', 'Search by batch no.'),
          },
          {
            key: 'status',
            kind: 'select',
            label: text('rfqOrder.col.status', 'Status'),
            options: ORDER_STATUSES.map((s) => ({ value: s, label: orderStatusLabel(text, s) })),
          },
        ]}
        columns={columns}
        rowActions={(o, ctx) => (
          <>
            <RowIconButton
              icon={<EyeOutlined />}
              label={text('rfqOrder.view', 'View')}
              onClick={() => void detail.open(o.id)}
            />
            <RowIconButton
              kind="delete"
              disabled={!canDeleteOrder(o)}
              onClick={() => void remove(o, ctx.reload)}
            />
          </>
        )}
        texts={{
          empty: text('rfqOrder.empty', 'No RFQ batches yet'),
          refresh: text('rfqCommon.refresh', 'Refresh'),
          search: text('rfqCommon.search', 'Search'),
          loadFailed: loadFailedText(text),
        }}
      />
      {detail.dialog}
    </>
  );
}
