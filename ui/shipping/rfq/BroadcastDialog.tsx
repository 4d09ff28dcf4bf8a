// "Select Suppliers to Broadcast": one check box per RFQ supplier, those already in the batch
// checked; the register is loaded each time (a failed load keeps the last one and opens anyway).
import { useState } from 'react';
import { Checkbox, Flex, Modal, Typography } from 'antd';
import { failureText } from '../../shell/api';
import { listItems, sendRequest, toast, useBlocksApi, useSharedText } from '../../shell/blocks';
import { useShipText } from '../common';
import type { RfqOrder } from './model';
import { rfqRequest } from './requests';

interface Supplier {
  id: string;
  name: string;
}

export function useBroadcastDialog(onDone: () => void) {
  const text = useShipText();
  const sharedText = useSharedText();
  const api = useBlocksApi();
  const [order, setOrder] = useState<RfqOrder | null>(null);
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [checked, setChecked] = useState<string[]>([]);
  const [saving, setSaving] = useState(false);

  const open = async (batch: RfqOrder) => {
    try {
      setSuppliers(listItems<Supplier>(await sendRequest(api, rfqRequest('supplierList', undefined, {}))));
    } catch {
      // The dialog opens with the register last loaded.
    }
    setChecked((batch.suppliers ?? []).map((s) => s.supplierId));
    setOrder(batch);
  };

  const send = async () => {
    if (!order) return;
    setSaving(true);
    try {
      await sendRequest(api, rfqRequest('broadcast', undefined, { orderId: order.id, supplierIds: checked }));
      toast.success(sharedText('messages.saveSuccess', '保存成功'));
      setOrder(null);
      onDone();
    } catch (e) {
      toast.error(failureText(sharedText('messages.saveFailed', '保存失败'), e));
    } finally {
      setSaving(false);
    }
  };

  const label = text('rfqOrder.broadcast', 'Broadcast to Suppliers');
  const dialog = (
    <Modal
      open={order !== null}
      title={text('rfqOrder.selectSuppliers', 'Select Suppliers to Broadcast')}
      onCancel={() => setOrder(null)}
      okText={label}
      okButtonProps={{ disabled: checked.length === 0, loading: saving }}
      onOk={() => void send()}
      cancelText={sharedText('actions.cancel', '取消')}
      destroyOnHidden
    >
      {suppliers.length === 0 ? (
        <Typography.Text type="secondary">
          {text('rfqSupplier.empty', 'No RFQ suppliers yet')}
        </Typography.Text>
      ) : (
        <Checkbox.Group value={checked} onChange={(v) => setChecked(v as string[])} style={{ width: '100%' }}>
          <Flex vertical gap={6} data-testid="rfq-broadcast-suppliers">
            {suppliers.map((s) => (
              <Checkbox key={s.id} value={s.id}>
                {s.name}
              </Checkbox>
            ))}
          </Flex>
        </Checkbox.Group>
      )}
    </Modal>
  );
  return { open, dialog };
}
