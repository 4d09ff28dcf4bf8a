// Receive or return goods on one order; the tab only decides the direction.
import { useQuery } from '@tanstack/react-query';
import { Button, Input, Modal, Space, Spin, Tabs, Typography } from 'antd';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { toast, WarehousePicker } from '../../shell/blocks';
import { poKey, purchaseRequests } from '../requests';
import type { PurchaseOrder } from '../types';
import { receiveEntries } from './model';

type Direction = 'in' | 'return';
type Inputs = Record<string, { qty: string; warehouseId: string }>;

export function ReceiveDialog({
  order,
  onClose,
  onDone,
}: {
  order: PurchaseOrder;
  onClose: () => void;
  onDone: () => void;
}) {
  const { t } = useTranslation('vezade-purchase');
  const detail = useQuery({ queryKey: poKey(order.id), queryFn: () => purchaseRequests.get(order.id) });
  const [direction, setDirection] = useState<Direction>('in');
  const [inputs, setInputs] = useState<Inputs | null>(null);
  const [busy, setBusy] = useState(false);
  const lines = detail.data?.items ?? [];

  // The inputs start once, when the lines first arrive, and are not reset afterwards.
  useEffect(() => {
    if (!detail.data || inputs) return;
    const start: Inputs = {};
    for (const line of detail.data.items ?? []) {
      start[line.id ?? ''] = { qty: '0', warehouseId: detail.data.warehouseId ?? '' };
    }
    setInputs(start);
  }, [detail.data, inputs]);

  const setInput = (id: string, patch: Partial<Inputs[string]>) =>
    setInputs((all) => ({ ...all, [id]: { ...(all?.[id] ?? { qty: '0', warehouseId: '' }), ...patch } }));

  const confirm = async () => {
    const items = receiveEntries(lines, inputs ?? {});
    if (items.length === 0) {
      toast.error(t('receiveModal.toast.pickQty', 'Please enter receive qty for at least one line'));
      return;
    }
    const texts =
      direction === 'in'
        ? {
            loading: t('receiveModal.toast.inLoading', 'Receiving...'),
            success: t('receiveModal.toast.inSuccess', 'Received'),
            error: (e: unknown) =>
              t('receiveModal.toast.inFail', 'Operation failed: {{msg}}', { msg: errorMessage(e) }),
          }
        : {
            loading: t('receiveModal.toast.returnLoading', 'Returning...'),
            success: t('receiveModal.toast.returnSuccess', 'Returned'),
            error: (e: unknown) =>
              t('receiveModal.toast.returnFail', 'Operation failed: {{msg}}', { msg: errorMessage(e) }),
          };
    setBusy(true);
    try {
      await toast.promise(purchaseRequests.receive(order.id, items, direction), texts);
      onDone();
    } catch {
      // the dialog keeps its input
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      open
      width={760}
      title={t('receiveModal.title', 'Receive / Return')}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {t('receiveModal.cancel', 'Cancel')}
        </Button>,
        <Button key="ok" type="primary" loading={busy} onClick={() => void confirm()}>
          {direction === 'in'
            ? t('receiveModal.submitIn', 'Confirm Receive')
            : t('receiveModal.submitReturn', 'Confirm Return')}
        </Button>,
      ]}
    >
      <Tabs
        activeKey={direction}
        onChange={(k) => setDirection(k as Direction)}
        items={[
          { key: 'in', label: t('receiveModal.tabIn', 'Receive') },
          { key: 'return', label: t('receiveModal.tabReturn', 'Return') },
        ]}
      />
      {detail.isError ? (
        <Typography.Text type="danger">
          {t('receiveModal.loadFail', 'Load failed: {{msg}}', { msg: errorMessage(detail.error) })}
        </Typography.Text>
      ) : detail.isLoading || !inputs ? (
        <Spin />
      ) : lines.length === 0 ? (
        <Typography.Text type="secondary">
          {t('receiveModal.noLines', 'This PO has no lines')}
        </Typography.Text>
      ) : (
        lines.map((line) => {
          const id = line.id ?? '';
          const received = line.totalin ?? line.receivedQty ?? 0;
          return (
            <Space key={id} style={{ display: 'flex', marginBottom: 8 }} wrap data-testid="receive-line">
              <span style={{ minWidth: 140 }}>
                {t('receiveModal.sku', 'SKU {{code}}', { code: line.productCode || line.skuId })}
              </span>
              <Typography.Text type="secondary">
                {t('receiveModal.ordered', 'Ordered {{q}} / Received {{r}}', {
                  q: line.quantity,
                  r: received,
                })}
              </Typography.Text>
              <Input
                aria-label={t('receiveModal.qty', 'Qty')}
                placeholder={t('receiveModal.qty', 'Qty')}
                inputMode="decimal"
                style={{ width: 100 }}
                value={inputs[id]?.qty ?? '0'}
                onChange={(e) => setInput(id, { qty: e.target.value })}
              />
              <WarehousePicker
                label={false}
                style={{ width: 200 }}
                value={inputs[id]?.warehouseId || null}
                onChange={(wid) => setInput(id, { warehouseId: wid ?? '' })}
              />
            </Space>
          );
        })
      )}
    </Modal>
  );
}
