// Bulk dialogs: the purchase cost of the selected SKUs and their consumable lines.
import { useState } from 'react';
import { Button, Flex, Input, InputNumber, Modal, Typography } from 'antd';
import { DeleteOutlined, PlusOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { apiClient, errorMessage } from '../../shell/api';
import { toast } from '../../shell/blocks';
import { productPath, productRequests } from '../requests';
import type { Material } from './types';

interface DialogProps {
  selected: Material[];
  onClose: () => void;
  onDone: () => void;
}

export function BatchPriceDialog({ selected, onClose, onDone }: DialogProps) {
  const { t } = useTranslation('vezade-material');
  const [price, setPrice] = useState<number | null>(null);
  const [saving, setSaving] = useState(false);
  const save = async () => {
    if (selected.length === 0) {
      toast.error(t('localProduct.batch.selectFirst', 'Select at least one row'));
      return;
    }
    if (price === null || !Number.isFinite(price) || price <= 0) {
      toast.error(t('localProduct.batch.unitPrice', 'Unit Price'));
      return;
    }
    setSaving(true);
    try {
      await apiClient(productPath('materialBatchPrice'), {
        method: productRequests.materialBatchPrice.method,
        body: selected.map((r) => ({ skuId: r.id, unitPrice: price })),
      });
      toast.success(t('localProduct.batch.success', 'Batch action succeeded'));
      setPrice(null);
      onDone();
      onClose();
    } catch (error) {
      toast.error(errorMessage(error));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Modal
      open
      title={t('localProduct.batch.priceTitle', 'Batch Set Purchase Cost')}
      onCancel={onClose}
      onOk={() => void save()}
      confirmLoading={saving}
      okText={t('localProduct.save', 'Save')}
      cancelText={t('localProduct.cancel', 'Cancel')}
    >
      <Typography.Paragraph type="secondary">
        {t('localProduct.batch.priceHint', {
          defaultValue: 'Updates the default supplier unit price for {{count}} selected SKUs',
          count: selected.length,
        })}
      </Typography.Paragraph>
      <label htmlFor="batch-unit-price">{t('localProduct.batch.unitPrice', 'Unit Price')}</label>
      <InputNumber<number>
        id="batch-unit-price"
        style={{ width: '100%' }}
        min={0}
        value={price}
        onChange={(v) => setPrice(typeof v === 'number' ? v : null)}
      />
    </Modal>
  );
}

interface ConsumableLine {
  key: number;
  childSkuId: string;
  quantity: number | null;
  wastePct: number | null;
}

let lineSeq = 0;
const emptyLine = (): ConsumableLine => ({ key: ++lineSeq, childSkuId: '', quantity: 1, wastePct: null });

export function BatchConsumablesDialog({ selected, onClose, onDone }: DialogProps) {
  const { t } = useTranslation('vezade-material');
  const [lines, setLines] = useState<ConsumableLine[]>(() => [emptyLine()]);
  const [saving, setSaving] = useState(false);
  const update = (key: number, patch: Partial<ConsumableLine>) =>
    setLines((old) => old.map((l) => (l.key === key ? { ...l, ...patch } : l)));
  const save = async () => {
    if (selected.length === 0) {
      toast.error(t('localProduct.batch.selectFirst', 'Select at least one row'));
      return;
    }
    const consumables = lines
      .filter((l) => l.childSkuId.trim() !== '' && l.quantity !== null && l.quantity > 0)
      .map((l) => ({
        childSkuId: l.childSkuId.trim(),
        quantity: l.quantity,
        ...(l.wastePct !== null ? { wastePct: l.wastePct } : {}),
      }));
    if (consumables.length === 0) {
      toast.error(t('localProduct.batch.consumableSku', 'Consumable SKU'));
      return;
    }
    setSaving(true);
    try {
      await apiClient(productPath('materialBatchCons'), {
        method: productRequests.materialBatchCons.method,
        body: { skuIds: selected.map((r) => r.id), consumables },
      });
      toast.success(t('localProduct.batch.success', 'Batch action succeeded'));
      setLines([emptyLine()]);
      onDone();
      onClose();
    } catch (error) {
      toast.error(errorMessage(error));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Modal
      open
      width={640}
      title={t('localProduct.batch.consTitle', 'Batch Configure Consumables')}
      onCancel={onClose}
      onOk={() => void save()}
      confirmLoading={saving}
      okText={t('localProduct.save', 'Save')}
      cancelText={t('localProduct.cancel', 'Cancel')}
    >
      <Typography.Paragraph type="secondary">
        {t('localProduct.batch.consHint', {
          defaultValue: 'Configure consumable usage for {{count}} selected SKUs',
          count: selected.length,
        })}
      </Typography.Paragraph>
      {lines.map((line) => (
        <Flex key={line.key} gap={8} style={{ marginBottom: 8 }}>
          <Input
            aria-label={t('localProduct.batch.consumableSku', 'Consumable SKU')}
            placeholder={t('localProduct.batch.consumableSku', 'Consumable SKU')}
            value={line.childSkuId}
            onChange={(e) => update(line.key, { childSkuId: e.target.value })}
          />
          <InputNumber<number>
            aria-label={t('localProduct.batch.quantity', 'Quantity')}
            placeholder={t('localProduct.batch.quantity', 'Quantity')}
            min={0}
            value={line.quantity}
            onChange={(v) => update(line.key, { quantity: typeof v === 'number' ? v : null })}
          />
          <InputNumber<number>
            aria-label={t('localProduct.batch.wastePct', 'Waste %')}
            placeholder={t('localProduct.batch.wastePct', 'Waste %')}
            min={0}
            value={line.wastePct}
            onChange={(v) => update(line.key, { wastePct: typeof v === 'number' ? v : null })}
          />
          <Button
            danger
            type="text"
            icon={<DeleteOutlined />}
            aria-label={t('localProduct.batch.removeLine', 'Remove')}
            disabled={lines.length <= 1}
            onClick={() => setLines((old) => old.filter((l) => l.key !== line.key))}
          />
        </Flex>
      ))}
      <Button icon={<PlusOutlined />} onClick={() => setLines((old) => [...old, emptyLine()])}>
        {t('localProduct.batch.addConsumable', 'Add Consumable')}
      </Button>
    </Modal>
  );
}
