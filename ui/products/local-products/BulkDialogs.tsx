// Bulk dialogs: the purchase cost of the selected SKUs and their consumable lines.
import { useState } from 'react';
import { InputNumber, Modal, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { DocumentLineEditor, toast, withLineKey } from '../../shell/blocks';
import { useProductRequest } from '../requests';
import { consumablesOf, type ConsumableLine } from './rules';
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
  const send = useProductRequest();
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
      await send('materialBatchPrice', { body: selected.map((r) => ({ skuId: r.id, unitPrice: price })) });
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

const emptyLine = (): ConsumableLine =>
  withLineKey<ConsumableLine>({ childSkuId: '', quantity: '1', wastePct: '' });

export function BatchConsumablesDialog({ selected, onClose, onDone }: DialogProps) {
  const { t } = useTranslation('vezade-material');
  const send = useProductRequest();
  const [lines, setLines] = useState<ConsumableLine[]>(() => [emptyLine()]);
  const [saving, setSaving] = useState(false);
  const save = async () => {
    if (selected.length === 0) {
      toast.error(t('localProduct.batch.selectFirst', 'Select at least one row'));
      return;
    }
    const consumables = consumablesOf(lines);
    if (consumables.length === 0) {
      toast.error(t('localProduct.batch.consumableSku', 'Consumable SKU'));
      return;
    }
    setSaving(true);
    try {
      await send('materialBatchCons', { body: { skuIds: selected.map((r) => r.id), consumables } });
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
      width={680}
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
      <DocumentLineEditor<ConsumableLine>
        sectionTitle={t('localProduct.batch.consumables', 'Consumable Config')}
        addLabel={t('localProduct.batch.addConsumable', 'Add Consumable')}
        emptyText={t('localProduct.batch.consumableSku', 'Consumable SKU')}
        columns={[
          {
            key: 'childSkuId',
            label: t('localProduct.batch.consumableSku', 'Consumable SKU'),
            placeholder: t('localProduct.batch.consumableSku', 'Consumable SKU'),
          },
          {
            key: 'quantity',
            label: t('localProduct.batch.quantity', 'Quantity'),
            kind: 'number',
            width: 110,
          },
          { key: 'wastePct', label: t('localProduct.batch.wastePct', 'Waste %'), kind: 'number', width: 110 },
        ]}
        lines={lines}
        onLinesChange={setLines}
        newLine={emptyLine}
        minLines={1}
      />
    </Modal>
  );
}
