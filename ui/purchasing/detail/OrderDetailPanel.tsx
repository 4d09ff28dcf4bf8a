// Read-only detail of one order: its lines, each opening its arrival, logistics, change and assembly
// records in a view above this panel.
import { useQuery } from '@tanstack/react-query';
import { Button, Space, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import {
  DataTable,
  SidePanel,
  formatAmount,
  formatQuantity,
  useSharedText,
  type TableColumn,
} from '../../shell/blocks';
import { orderNumberOf } from '../orders/model';
import { poKey, purchaseRequests } from '../requests';
import type { PurchaseOrder, PurchaseOrderLine } from '../types';
import { lineCode } from '../payments/model';
import type { RecordKind, RecordTarget } from './RecordPanel';

export function OrderDetailPanel({
  order,
  onClose,
  onRecords,
}: {
  order: PurchaseOrder;
  onClose: () => void;
  onRecords: (target: RecordTarget) => void;
}) {
  const { t } = useTranslation('vezade-purchase');
  const shared = useSharedText();
  const detail = useQuery({
    queryKey: poKey(order.id),
    queryFn: () => purchaseRequests.get(order.id),
    retry: false,
  });
  const open = (kind: RecordKind, line: PurchaseOrderLine) =>
    onRecords({ kind, lineId: line.id ?? '', orderId: order.id, skuId: line.skuId, label: lineCode(line) });

  const columns: TableColumn<PurchaseOrderLine>[] = [
    { key: 'sku', label: t('detailDrawer.col.sku', 'SKU'), render: (line) => lineCode(line) },
    {
      key: 'qty',
      label: t('detailDrawer.col.qty', 'Qty'),
      align: 'right',
      width: 90,
      render: (line) => formatQuantity(line.quantity),
    },
    {
      key: 'unitPrice',
      label: t('detailDrawer.col.unitPrice', 'Unit price'),
      align: 'right',
      width: 110,
      render: (line) => formatAmount(line.unitPrice),
    },
    {
      key: 'received',
      label: t('detailDrawer.col.received', 'Received'),
      align: 'right',
      width: 90,
      render: (line) => formatQuantity(line.totalin ?? line.receivedQty ?? 0),
    },
    {
      key: 'records',
      label: t('detailDrawer.col.records', 'Records'),
      width: 300,
      render: (line) => (
        <Space size={4} wrap>
          <Button size="small" onClick={() => open('arrival', line)}>
            {t('detailDrawer.records.arrival', 'Arrival')}
          </Button>
          <Button size="small" onClick={() => open('logistics', line)}>
            {t('detailDrawer.records.logistics', 'Logistics')}
          </Button>
          <Button size="small" onClick={() => open('change', line)}>
            {t('detailDrawer.records.change', 'Changes')}
          </Button>
          <Button size="small" onClick={() => open('assembly', line)}>
            {t('detailDrawer.records.assembly', 'Assembly')}
          </Button>
        </Space>
      ),
    },
  ];

  const label = orderNumberOf(detail.data ?? order) || order.id;
  return (
    <SidePanel
      title={`${t('detailDrawer.title', 'PO Detail')} · ${label}`}
      closeLabel={t('detailDrawer.close', 'Close')}
      onClose={onClose}
      width={820}
      testId="order-detail"
    >
      {detail.isError && !detail.data ? (
        <Space>
          <Typography.Text type="danger">
            {t('common.loadFailMsg', 'Load failed: ') + errorMessage(detail.error)}
          </Typography.Text>
          <Button size="small" onClick={() => void detail.refetch()}>
            {shared('actions.retry', 'Retry')}
          </Button>
        </Space>
      ) : (
        <section aria-label={t('orders.aria.detailLines', 'PO line items')}>
          <DataTable<PurchaseOrderLine>
            rows={detail.data?.items ?? []}
            columns={columns}
            rowKey={(line) => line.id ?? ''}
            loading={detail.isLoading}
            size="small"
            empty={t('detailDrawer.empty', 'This PO has no lines')}
          />
        </section>
      )}
    </SidePanel>
  );
}
