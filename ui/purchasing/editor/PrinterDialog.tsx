// The address of the computer that runs the cloud label printer, per warehouse or for the enterprise.
import { Button, Input, Modal, Radio, Space } from 'antd';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { toast, useSharedText, WarehousePicker } from '../../shell/blocks';
import { purchaseRequests } from '../requests';

export function PrinterDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const shared = useSharedText();
  const [warehouseId, setWarehouseId] = useState('');
  const [ip, setIp] = useState('127.0.0.1');
  const [paper, setPaper] = useState('100');
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!open) return;
    let live = true;
    purchaseRequests
      .printerAddress(warehouseId || undefined)
      .then((stored) => {
        if (!live || !stored) return;
        if (stored.ip) setIp(stored.ip);
        if (stored.paper) setPaper(String(stored.paper));
      })
      .catch(() => undefined); // a missing setting keeps the defaults
    return () => {
      live = false;
    };
  }, [open, warehouseId]);

  const confirm = async () => {
    if (ip.trim() === '') {
      toast.error(t('workbench.toast.fillPrinterIp', 'Enter printer host IP'));
      return;
    }
    setBusy(true);
    try {
      await purchaseRequests.savePrinterAddress({
        ip: ip.trim(),
        paper,
        warehouseId: warehouseId || undefined,
      });
      toast.success(t('workbench.toast.printerIpSaved', 'Printer IP saved'));
      onClose();
    } catch (e) {
      toast.error(`${shared('messages.saveFailed', 'Save failed')}: ${errorMessage(e)}`);
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      open={open}
      title={t('workbench.printIp.title', 'Maintain Cainiao Cloud Printer Server IP')}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {t('workbench.btn.cancel', 'Cancel')}
        </Button>,
        <Button key="ok" type="primary" loading={busy} onClick={() => void confirm()}>
          {t('workbench.btn.confirm', 'Confirm')}
        </Button>,
      ]}
    >
      <Space direction="vertical" style={{ width: '100%' }}>
        <WarehousePicker
          label={t('workbench.printIp.warehouseLabel', 'Warehouse (optional — default by enterprise)')}
          value={warehouseId || null}
          onChange={(v) => setWarehouseId(v ?? '')}
        />
        <label htmlFor="printer-ip">{t('workbench.printIp.ipLabel', 'Printer host IP')} *</label>
        <Input id="printer-ip" value={ip} onChange={(e) => setIp(e.target.value)} />
        <span>{t('workbench.printIp.paperTypeLabel', 'Paper type')}</span>
        <Radio.Group
          optionType="button"
          value={paper}
          onChange={(e) => setPaper(String(e.target.value))}
          options={[
            { value: '100', label: '100*100' },
            { value: '80', label: '80*60' },
          ]}
        />
      </Space>
    </Modal>
  );
}
