// Quick create: header fields and free-text SKU lines; invalid lines are dropped before sending.
// Quantities and prices stay plain text inputs so that what was typed is read by the create rules.
import { MinusCircleOutlined, PlusOutlined } from '@ant-design/icons';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Button, Col, Form, Input, Modal, Row, Select, Space } from 'antd';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { toast } from '../../shell/blocks';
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

  const set = <K extends keyof QuickForm>(key: K, value: QuickForm[K]) =>
    setForm((f) => ({ ...f, [key]: value }));
  const setLine = (index: number, patch: Partial<QuickLine>) =>
    setForm((f) => ({ ...f, items: f.items.map((l, i) => (i === index ? { ...l, ...patch } : l)) }));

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
      <Form layout="vertical">
        <Row gutter={12}>
          <Col span={12}>
            <Form.Item label={t('orders.form.supplier', 'Supplier *')} htmlFor="qc-supplier">
              <Select
                id="qc-supplier"
                showSearch
                optionFilterProp="label"
                loading={suppliers.isLoading}
                value={form.supplierId || undefined}
                onChange={(v: string) => set('supplierId', v ?? '')}
                options={(suppliers.data ?? []).map((s) => ({
                  value: s.id,
                  label: s.shortName || s.name || s.id,
                }))}
              />
            </Form.Item>
          </Col>
          <Col span={12}>
            <Form.Item label={t('orders.form.poNumber', 'PO # (auto if blank)')} htmlFor="qc-po-number">
              <Input
                id="qc-po-number"
                value={form.poNumber}
                onChange={(e) => set('poNumber', e.target.value)}
              />
            </Form.Item>
          </Col>
          <Col span={12}>
            <Form.Item label={t('orders.form.currency', 'Currency')} htmlFor="qc-currency">
              <Input
                id="qc-currency"
                value={form.currencyCode}
                onChange={(e) => set('currencyCode', e.target.value)}
              />
            </Form.Item>
          </Col>
          <Col span={12}>
            <Form.Item label={t('orders.form.eta', 'Expected delivery')} htmlFor="qc-eta">
              <Input
                id="qc-eta"
                type="date"
                value={form.expectedDeliveryDate}
                onChange={(e) => set('expectedDeliveryDate', e.target.value)}
              />
            </Form.Item>
          </Col>
          <Col span={24}>
            <Form.Item label={t('orders.form.notes', 'Notes')} htmlFor="qc-notes">
              <Input id="qc-notes" value={form.notes} onChange={(e) => set('notes', e.target.value)} />
            </Form.Item>
          </Col>
        </Row>
        <Space style={{ marginBottom: 8 }}>
          <strong>{t('orders.form.skuItems', 'SKU lines')}</strong>
          <Button
            size="small"
            icon={<PlusOutlined />}
            onClick={() => set('items', [...form.items, emptyQuickLine()])}
          >
            {t('orders.form.addLine', 'Add')}
          </Button>
        </Space>
        {form.items.map((line, index) => (
          <Space key={index} style={{ display: 'flex', marginBottom: 6 }} data-testid="quick-line">
            <Input
              placeholder={t('orders.form.skuId', 'SKU ID')}
              value={line.skuId}
              onChange={(e) => setLine(index, { skuId: e.target.value })}
            />
            <Input
              placeholder={t('orders.form.qty', 'Qty')}
              inputMode="numeric"
              style={{ width: 100 }}
              value={line.quantity}
              onChange={(e) => setLine(index, { quantity: e.target.value })}
            />
            <Input
              placeholder={t('orders.form.unitPrice', 'Unit price')}
              inputMode="decimal"
              style={{ width: 120 }}
              value={line.unitPrice}
              onChange={(e) => setLine(index, { unitPrice: e.target.value })}
            />
            <Input
              placeholder={t('orders.form.remark', 'Remark')}
              value={line.remark}
              onChange={(e) => setLine(index, { remark: e.target.value })}
            />
            <Button
              type="text"
              icon={<MinusCircleOutlined />}
              aria-label={t('orders.form.removeLine', 'Remove line')}
              disabled={form.items.length <= 1}
              onClick={() =>
                set(
                  'items',
                  form.items.filter((_, i) => i !== index),
                )
              }
            />
          </Space>
        ))}
      </Form>
    </Modal>
  );
}
