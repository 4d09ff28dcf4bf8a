// Binds one provider warehouse to a local warehouse.
import { useState } from 'react';
import { Button, Modal, Typography } from 'antd';
import { WarehousePicker, errorText, sendRequest, toast, useBlocksApi } from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import type { ThirdpartyWarehouse } from './thirdparty';

export interface BindDialogProps {
  warehouse: ThirdpartyWarehouse | null;
  onClose: () => void;
  onBound: () => void;
}

export function BindDialog({ warehouse, onClose, onBound }: BindDialogProps) {
  const text = useWarehouseText();
  const api = useBlocksApi();
  const [local, setLocal] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const say = (key: string, zh: string) => text(`thirdparty.${key}`, zh);
  const close = () => {
    setLocal(null);
    onClose();
  };
  const bind = async () => {
    if (!warehouse || !local) return;
    setSaving(true);
    try {
      await sendRequest(
        api,
        warehouseRequest('thirdpartyBindCreate', undefined, {
          thirdpartyWarehouseId: warehouse.id,
          localWarehouseId: local,
        }),
      );
      toast.success(say('saved', '保存成功'));
      close();
      onBound();
    } catch (e) {
      // The dialog stays with the chosen warehouse.
      toast.error(errorText(e));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Modal
      open={warehouse != null}
      title={say('bindTitle', '绑定到本地仓')}
      onCancel={close}
      destroyOnHidden
      footer={[
        <Button key="cancel" onClick={close}>
          {say('cancel', '取消')}
        </Button>,
        <Button key="bind" type="primary" disabled={!local} loading={saving} onClick={() => void bind()}>
          {say('bind', '绑定')}
        </Button>,
      ]}
    >
      <Typography.Paragraph>
        {text('thirdparty.bindWhich', '第三方仓:{{code}} ({{name}})', {
          code: warehouse?.code ?? '',
          name: warehouse?.name ?? '',
        })}
      </Typography.Paragraph>
      <WarehousePicker
        label={say('localWarehouse', '本地仓库')}
        value={local}
        onChange={(id) => setLocal(id)}
      />
    </Modal>
  );
}
