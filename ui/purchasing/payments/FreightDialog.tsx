// The editor's freight allocation dialog for an existing order: allocate, then confirm to post the
// kept shares as shipping payments.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Button, Input, Modal, Space, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { DataTable, formatQuantity, useSharedText, type TableColumn } from '../../shell/blocks';
import { PO_LIST, poKey, purchaseRequests } from '../requests';
import type { PurchaseOrderLine } from '../types';
import { currencyOf, lineCode, moneyIn } from './model';
import { useFreightAllocation } from './useFreightAllocation';

export function FreightDialog({ orderId, onClose }: { orderId: string; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const shared = useSharedText();
  const queryClient = useQueryClient();
  const order = useQuery({
    queryKey: poKey(orderId),
    queryFn: () => purchaseRequests.get(orderId),
    retry: false,
  });
  const lines = order.data?.items ?? [];
  const currency = currencyOf(order.data);
  const failed = (msg: string) => t('payment.toast.autoShipFail', 'Failed: {{msg}}', { msg });
  const freight = useFreightAllocation(lines, {
    fillTotal: t('workbench.toast.fillTotal', 'Enter total freight'),
    allocated: t('workbench.toast.allocated', 'Allocated'),
    allocateFail: failed,
    posting: t('payment.toast.autoShipLoading', 'Posting...'),
    posted: t('workbench.btn.allocateOk', 'Allocated as ship payment'),
    postFail: failed,
  });

  const confirm = async () => {
    if (!(await freight.post())) return;
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: poKey(orderId) }),
      queryClient.invalidateQueries({ queryKey: [PO_LIST] }),
    ]);
    onClose();
  };

  const columns: TableColumn<PurchaseOrderLine>[] = [
    { key: 'sku', label: 'SKU', render: (line) => lineCode(line) },
    {
      key: 'quantity',
      label: t('workbench.col.reqQty', 'Order qty'),
      align: 'right',
      render: (line) => formatQuantity(line.quantity),
    },
    {
      key: 'weight',
      label: t('workbench.col.weight', 'Weight (kg)'),
      render: (line) => (
        <Input
          aria-label={`${t('workbench.col.weight', 'Weight (kg)')} ${lineCode(line)}`}
          type="number"
          min={0}
          style={{ width: 120 }}
          value={freight.weights[line.id ?? ''] ?? ''}
          onChange={(e) => freight.setWeight(line.id ?? '', e.target.value)}
        />
      ),
    },
    {
      key: 'allocated',
      label: t('workbench.col.allocated', 'Allocated'),
      align: 'right',
      render: (line) => {
        const fee = freight.shareOf(line.id);
        return fee === undefined ? '-' : moneyIn(fee, currency);
      },
    },
  ];

  return (
    <Modal
      open
      width={720}
      title={t('workbench.shipFee.title', 'Freight Allocation')}
      onCancel={onClose}
      footer={[
        <Button key="close" onClick={onClose}>
          {t('workbench.shipFee.close', 'Close')}
        </Button>,
        <Button
          key="ok"
          type="primary"
          disabled={!freight.shares}
          loading={freight.busy === 'post'}
          onClick={() => void confirm()}
        >
          {t('workbench.btn.confirm', 'Confirm')}
        </Button>,
      ]}
    >
      {order.isError && !order.data ? (
        <Space>
          <Typography.Text type="danger">
            {t('common.loadFailMsg', 'Load failed: ') + errorMessage(order.error)}
          </Typography.Text>
          <Button size="small" onClick={() => void order.refetch()}>
            {shared('actions.retry', 'Retry')}
          </Button>
        </Space>
      ) : (
        <>
          <Space wrap style={{ marginBottom: 12 }}>
            <Input
              aria-label={t('workbench.shipFee.totalFee', 'Total freight')}
              placeholder={t('workbench.shipFee.totalFee', 'Total freight')}
              type="number"
              min={0}
              style={{ width: 180 }}
              value={freight.total}
              onChange={(e) => freight.setTotal(e.target.value)}
            />
            <Button loading={freight.busy === 'allocate'} onClick={() => void freight.allocate()}>
              {t('workbench.btn.allocate', 'Allocate')}
            </Button>
          </Space>
          <section aria-label={t('workbench.aria.allocLines', 'Allocation lines')}>
            <DataTable<PurchaseOrderLine>
              rows={lines}
              columns={columns}
              rowKey={(line) => line.id ?? ''}
              loading={order.isLoading}
              size="small"
              empty={t('workbench.shipFee.noLines', 'PO has no lines')}
            />
          </section>
        </>
      )}
    </Modal>
  );
}
