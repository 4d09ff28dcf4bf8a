// Quick create: header fields and free-text SKU lines; invalid lines are dropped before sending.
// Quantities and prices stay plain text inputs so that what was typed is read by the create rules.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Button, Modal, Select } from 'antd';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { DocumentLineEditor, toast, type FieldSpec, type LineColumn } from '../../shell/blocks';
import { supplierListQuery } from '../../products/supplier-requests';
import { PO_LIST, purchaseRequests } from '../requests';
import { emptyQuickForm, emptyQuickLine, quickCreateBody, type QuickForm, type QuickLine } from './model';

export function QuickCreateDialog({
  open,
  onClose,
  onCreated,
}: {
  open: boolean;
  onClose: () => void;
  onCreated: () => void;
}) {
  const { t } = useTranslation('vezade-purchase');
  const queryClient = useQueryClient();
  const [form, setForm] = useState<QuickForm>(emptyQuickForm);
  const [busy, setBusy] = useState(false);
  // Every opening starts from an empty draft (a cancelled one is not brought back).
  const [shownOpen, setShownOpen] = useState(open);
  if (open !== shownOpen) {
    setShownOpen(open);
    if (open) setForm(emptyQuickForm());
  }
  const suppliers = useQuery({ ...supplierListQuery(), enabled: open });

  const create = async () => {
    const result = quickCreateBody(form);
    if ('error' in result) {
      toast.error(
        result.error === 'pickSupplier'
          ? t('orders.toast.pickSupplier', 'Please select a supplier')
          : t('orders.toast.pickSku', 'Add at least one SKU line'),
      );
      return;
    }
    setBusy(true);
    try {
      await toast.promise(purchaseRequests.create(result.body), {
        loading: t('orders.toast.creating', 'Creating...'),
        success: t('orders.toast.created', 'PO created'),
        error: (e) => t('orders.toast.createFail', 'Create failed: {{msg}}', { msg: errorMessage(e) }),
      });
      setForm(emptyQuickForm());
      await queryClient.invalidateQueries({ queryKey: [PO_LIST] });
      onCreated();
      onClose();
    } catch {
      // the dialog keeps its input
    } finally {
      setBusy(false);
    }
  };

  const fields: FieldSpec[] = [
    {
      key: 'supplier',
      label: t('orders.form.supplier', 'Supplier *'),
      kind: 'custom',
      render: ({ values, set, id }) => (
        <Select
          id={id}
          showSearch={{ optionFilterProp: 'label' }}
          loading={suppliers.isLoading}
          value={(values.supplierId as string) || undefined}
          onChange={(v: string) => set('supplierId', v ?? '')}
          options={(suppliers.data ?? []).map((s) => ({
            value: s.id,
            label: s.shortName || s.name || s.id,
          }))}
        />
      ),
    },
    { key: 'poNumber', label: t('orders.form.poNumber', 'PO # (auto if blank)') },
    { key: 'currencyCode', label: t('orders.form.currency', 'Currency') },
    { key: 'expectedDeliveryDate', label: t('orders.form.eta', 'Expected delivery'), kind: 'date' },
    { key: 'notes', label: t('orders.form.notes', 'Notes'), full: true },
  ];
  const columns: LineColumn<QuickLine>[] = [
    { key: 'skuId', label: t('orders.form.skuId', 'SKU ID'), placeholder: t('orders.form.skuId', 'SKU ID') },
    {
      key: 'quantity',
      label: t('orders.form.qty', 'Qty'),
      placeholder: t('orders.form.qty', 'Qty'),
      inputMode: 'numeric',
      width: 110,
    },
    {
      key: 'unitPrice',
      label: t('orders.form.unitPrice', 'Unit price'),
      placeholder: t('orders.form.unitPrice', 'Unit price'),
      inputMode: 'decimal',
      width: 130,
    },
    {
      key: 'remark',
      label: t('orders.form.remark', 'Remark'),
      placeholder: t('orders.form.remark', 'Remark'),
    },
  ];
  const { items, ...header } = form;

  return (
    <Modal
      open={open}
      width={860}
      title={t('orders.modalCreateTitle', 'New Purchase Order')}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {t('orders.modalCancel', 'Cancel')}
        </Button>,
        <Button key="create" type="primary" loading={busy} onClick={() => void create()}>
          {t('orders.modalCreate', 'Create')}
        </Button>,
      ]}
    >
      <DocumentLineEditor<QuickLine>
        idPrefix="qc"
        headerFields={fields}
        headerValues={header}
        onHeaderChange={(key, value) => setForm((f) => ({ ...f, [key]: value }))}
        sectionTitle={t('orders.form.skuItems', 'SKU lines')}
        columns={columns}
        lines={items}
        onLinesChange={(next) => setForm((f) => ({ ...f, items: next }))}
        newLine={emptyQuickLine}
        addLabel={t('orders.form.addLine', 'Add')}
        minLines={1}
        removeLabel={t('orders.form.removeLine', 'Remove line')}
        lineTestId="quick-line"
      />
    </Modal>
  );
}
