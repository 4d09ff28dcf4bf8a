// The quick editor: a new SKU, or the main fields of an existing one (its SKU code stays fixed).
import { useState } from 'react';
import { Button, Flex, Input, Modal } from 'antd';
import { useTranslation } from 'react-i18next';
import {
  BrandPicker,
  CategoryPicker,
  FormGrid,
  failureParts,
  fillText,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
} from '../../shell/blocks';
import { productRequest } from '../requests';
import { formOf, writeBody, type QuickForm } from './rules';
import { MATERIAL_KINDS, type Material } from './types';
import { useKindLabel } from './kinds';

export function QuickEditor({
  row,
  onClose,
  onSaved,
}: {
  /** null: a new product. */
  row: Material | null;
  onClose: () => void;
  onSaved: () => void;
}) {
  const { t } = useTranslation('vezade-material');
  const api = useBlocksApi();
  const kindLabel = useKindLabel();
  const [values, setValues] = useState<FormValues>(() => ({ ...formOf(row) }));
  const [brandId, setBrandId] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [generating, setGenerating] = useState(false);
  const isEdit = row !== null;
  const set = (key: string, value: unknown) => setValues((old) => ({ ...old, [key]: value }));

  const generate = async () => {
    setGenerating(true);
    try {
      const answer = (await sendRequest(api, productRequest('materialSerial'))) as {
        serial?: unknown;
      } | null;
      if (typeof answer?.serial !== 'string' || !answer.serial) throw new Error('no serial');
      set('sku', answer.serial);
    } catch {
      toast.error(t('localProduct.generateFailed', 'Generation failed'));
    } finally {
      setGenerating(false);
    }
  };

  const save = async () => {
    const form = values as unknown as QuickForm;
    if (!String(form.sku ?? '').trim()) {
      toast.error(t('localProduct.skuRequired', 'SKU is required'));
      return;
    }
    const body = writeBody(form);
    setSaving(true);
    try {
      await sendRequest(
        api,
        isEdit
          ? productRequest('materialUpdate', { params: { id: row.id }, body })
          : productRequest('materialCreate', { body }),
      );
      toast.success(
        isEdit
          ? t('localProduct.updateSuccess', 'Updated successfully')
          : t('localProduct.createSuccess', 'Created successfully'),
      );
      onSaved();
      onClose();
    } catch (error) {
      // The dialog stays open with what was typed.
      const parts = failureParts(error);
      toast.error(fillText(t('localProduct.saveFailed', 'Save failed: {{status}} {{body}}'), parts).trim());
    } finally {
      setSaving(false);
    }
  };

  const fields: FieldSpec[] = [
    {
      key: 'sku',
      label: t('localProduct.field.sku', 'SKU Code'),
      kind: 'custom',
      required: true,
      hint: isEdit
        ? t('localProduct.field.skuLocked', 'SKU is locked, create a new one to change it')
        : t('localProduct.field.skuHint', 'Unique within enterprise'),
      render: ({ value, onChange, id }) => (
        <Flex gap={8}>
          <Input
            id={id}
            value={String(value ?? '')}
            disabled={isEdit}
            onChange={(e) => onChange(e.target.value)}
          />
          {!isEdit && (
            <Button loading={generating} onClick={() => void generate()}>
              {t('localProduct.autoGenerate', 'Auto Generate')}
            </Button>
          )}
        </Flex>
      ),
    },
    { key: 'productName', label: t('localProduct.field.productName', 'Product Name') },
    { key: 'asin', label: t('localProduct.field.sellerSku', 'Seller SKU (ASIN/MSKU)') },
    { key: 'upc', label: t('localProduct.field.upc', 'UPC') },
    {
      key: 'brandPicker',
      label: t('localProduct.field.brand', 'Brand'),
      kind: 'custom',
      render: ({ id }) => (
        <BrandPicker
          id={id}
          label={false}
          value={brandId}
          onChange={(picked, record) => {
            setBrandId(picked);
            if (record && typeof record.brandName === 'string') set('brand', record.brandName);
          }}
        />
      ),
    },
    { key: 'brand', label: t('localProduct.field.brandText', 'Brand (free input)') },
    { key: 'specification', label: t('localProduct.field.specification', 'Specification') },
    {
      key: 'categoryId',
      label: t('localProduct.field.category', 'Category'),
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <CategoryPicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(picked) => onChange(picked ?? '')}
        />
      ),
    },
    {
      key: 'materialKind',
      label: t('localProduct.field.materialKind', 'Material Type'),
      kind: 'select',
      options: MATERIAL_KINDS.map((k) => ({ value: k, label: kindLabel(k) })),
    },
    { key: 'pkgQty', label: t('localProduct.field.pkgQty', 'Package Quantity (pkg qty)'), kind: 'number' },
    { key: 'purchaseUrl', label: t('localProduct.field.purchaseUrl', 'Purchase URL'), full: true },
    { key: 'remark', label: t('localProduct.field.remark', 'Remark'), kind: 'textarea', full: true },
    {
      key: 'isSmallLight',
      label: '',
      kind: 'checkbox',
      full: true,
      placeholder: t('localProduct.field.smallLight', 'Small & Light (FBA Small & Light)'),
    },
  ];

  return (
    <Modal
      open
      width={760}
      title={isEdit ? t('localProduct.editTitle', 'Edit Product') : t('localProduct.newTitle', 'New Product')}
      onCancel={onClose}
      maskClosable={false}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {t('localProduct.cancel', 'Cancel')}
        </Button>,
        <Button key="save" type="primary" loading={saving} onClick={() => void save()}>
          {isEdit ? t('localProduct.save', 'Save') : t('localProduct.create', 'Create')}
        </Button>,
      ]}
    >
      <FormGrid fields={fields} values={values} onChange={set} idPrefix="quick-product" />
    </Modal>
  );
}
