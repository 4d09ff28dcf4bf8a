// The purchase order editor: create an order with its lines, or change the lines of an order that is
// still draft or pending.
import { ArrowLeftOutlined, DeleteOutlined, PlusOutlined, TagsOutlined } from '@ant-design/icons';
import { useQueryClient } from '@tanstack/react-query';
import { Alert, Button, Card, Col, Input, Row, Space, Spin, Table, Tag, Tooltip } from 'antd';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate, useParams } from 'react-router';
import { errorMessage } from '../../shell/api';
import {
  CurrencyPicker,
  PageHeader,
  ProductPicker,
  SupplierPicker,
  toast,
  WarehousePicker,
} from '../../shell/blocks';
import { PO_LIST, poKey, purchaseRequests } from '../requests';
import {
  emptyHeader,
  emptyRow,
  headerFromOrder,
  isEditableStatus,
  money,
  planSave,
  rowSubtotal,
  rowsFromOrder,
  totals,
  type EditorHeader,
  type EditorRow,
} from './model';
import { PrinterDialog } from './PrinterDialog';
import { TierQuoteDialog } from './TierQuoteDialog';

export default function PurchaseOrderEditorPage() {
  const { t } = useTranslation('vezade-purchase');
  const { id } = useParams();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const mode = id ? 'edit' : 'create';
  const [header, setHeader] = useState<EditorHeader>(emptyHeader);
  const [rows, setRows] = useState<EditorRow[]>(() => [emptyRow()]);
  const [loading, setLoading] = useState(mode === 'edit');
  const [saving, setSaving] = useState(false);
  const [quoteRow, setQuoteRow] = useState<EditorRow | null>(null);
  const [printerOpen, setPrinterOpen] = useState(false);

  useEffect(() => {
    if (!id) return;
    let live = true;
    purchaseRequests
      .get(id)
      .then((po) => {
        if (!live) return;
        setHeader(headerFromOrder(po));
        setRows(rowsFromOrder(po));
      })
      .catch((e: unknown) => {
        if (live) toast.error(t('common.loadFailMsg', 'Load failed: ') + errorMessage(e));
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [id, t]);

  const editable = mode === 'create' || isEditableStatus(header.status);
  const setField = <K extends keyof EditorHeader>(key: K, value: EditorHeader[K]) =>
    setHeader((h) => ({ ...h, [key]: value }));
  const updateRow = (key: string, patch: Partial<EditorRow>) =>
    setRows((all) => all.map((r) => (r.key === key ? { ...r, ...patch } : r)));

  const save = async () => {
    const plan = planSave(mode, header, rows);
    if ('error' in plan) {
      const messages = {
        pickSupplier: () => t('workbench.toast.pickSupplier', 'Please select supplier'),
        pickValidLine: () => t('workbench.toast.pickValidLine', 'Add at least one valid SKU line'),
        lineQty: () =>
          t(
            'workbench.toast.lineQtyInvalid',
            'Line {{sku}}: quantity must be a whole number above 0; nothing was saved',
            {
              sku: 'sku' in plan ? plan.sku : '',
            },
          ),
        newLine: () =>
          t(
            'workbench.toast.newLineNotSaved',
            'Line {{sku}} is not part of this order and cannot be added here; nothing was saved',
            {
              sku: 'sku' in plan ? plan.sku : '',
            },
          ),
      };
      toast.error(messages[plan.error]());
      return;
    }
    setSaving(true);
    let saved = 0;
    try {
      if ('create' in plan) {
        const created = await purchaseRequests.create(plan.create);
        toast.success(
          `${t('orders.toast.created', 'PO created')}: ${created?.poNumber || created?.id || ''}`,
        );
      } else {
        for (const update of plan.updates) {
          await purchaseRequests.updateLine(id as string, update.lineId, update.body);
          saved++;
        }
        toast.success(t('workbench.toast.poUpdatedLines', 'PO updated: {{n}} line(s) saved', { n: saved }));
        await queryClient.invalidateQueries({ queryKey: poKey(id as string) });
      }
      await queryClient.invalidateQueries({ queryKey: [PO_LIST] });
      navigate('/purchase-orders');
    } catch (e) {
      // Lines saved before the failing one stay saved: say so rather than hide it.
      const partly =
        saved > 0
          ? ` (${t('workbench.toast.partialSaved', '{{n}} line(s) were saved before the failure', { n: saved })})`
          : '';
      toast.error(t('orders.toast.createFail', 'Create failed: {{msg}}', { msg: errorMessage(e) }) + partly);
      if (saved > 0) void queryClient.invalidateQueries({ queryKey: [PO_LIST] });
    } finally {
      setSaving(false);
    }
  };

  if (loading) {
    return (
      <div style={{ padding: 48, textAlign: 'center' }}>
        <Spin size="large" />
      </div>
    );
  }

  const sum = totals(rows);
  const headerLocked = mode === 'edit';
  const cur = header.currencyCode;

  return (
    <div style={{ padding: 16 }}>
      <PageHeader
        title={
          <Space>
            <Button
              type="text"
              icon={<ArrowLeftOutlined />}
              aria-label={t('workbench.btn.back', 'Back')}
              onClick={() => navigate('/purchase-orders')}
            />
            {mode === 'edit' ? t('workbench.titleEdit', 'Edit PO') : t('workbench.titleNew', 'New PO')}
          </Space>
        }
        extra={mode === 'edit' ? <Tag data-testid="editor-status">{header.status}</Tag> : undefined}
        actions={
          <Space>
            <Button onClick={() => setPrinterOpen(true)}>{t('workbench.btn.printIp', 'Print IP')}</Button>
            <Button type="primary" loading={saving} disabled={!editable} onClick={() => void save()}>
              {mode === 'edit'
                ? t('workbench.btn.saveChange', 'Save Changes')
                : t('workbench.btn.create', 'Create PO')}
            </Button>
          </Space>
        }
      />
      {!editable && (
        <Alert
          type="warning"
          showIcon
          style={{ marginBottom: 12 }}
          title={t(
            'workbench.readonly',
            '采购单已离开 draft/pending 状态,明细只读;请到采购单列表做后续状态机操作。',
          )}
        />
      )}
      <Card title={t('workbench.card.info', 'PO Info')} size="small" style={{ marginBottom: 12 }}>
        <Row gutter={12}>
          <Col span={8}>
            <SupplierPicker
              id="po-supplier"
              required
              disabled={headerLocked}
              value={header.supplierId || null}
              onChange={(v) => setField('supplierId', v ?? '')}
            />
          </Col>
          <Col span={8}>
            <label htmlFor="po-number">{t('orders.form.poNumber', 'PO # (auto if blank)')}</label>
            <Input
              id="po-number"
              disabled={headerLocked}
              value={header.poNumber}
              onChange={(e) => setField('poNumber', e.target.value)}
            />
          </Col>
          <Col span={8}>
            <CurrencyPicker
              disabled={headerLocked}
              value={header.currencyCode}
              onChange={(v) => setField('currencyCode', v || 'CNY')}
            />
          </Col>
          <Col span={8}>
            <WarehousePicker
              label={t('workbench.form.warehouse', 'Warehouse')}
              disabled={headerLocked}
              value={header.warehouseId || null}
              onChange={(v) => setField('warehouseId', v ?? '')}
            />
          </Col>
          <Col span={8}>
            <label htmlFor="po-eta">{t('workbench.form.eta', 'Expected delivery')}</label>
            <Input
              id="po-eta"
              type="date"
              disabled={headerLocked}
              value={header.expectedDeliveryDate}
              onChange={(e) => setField('expectedDeliveryDate', e.target.value)}
            />
          </Col>
          <Col span={8}>
            <label htmlFor="po-shipping">{t('workbench.form.shipping', 'Shipping address')}</label>
            <Input
              id="po-shipping"
              disabled={headerLocked}
              value={header.shippingAddress}
              onChange={(e) => setField('shippingAddress', e.target.value)}
            />
          </Col>
          <Col span={24} style={{ marginTop: 8 }}>
            <label htmlFor="po-notes">{t('workbench.form.notes', 'Notes')}</label>
            <Input.TextArea
              id="po-notes"
              rows={2}
              disabled={headerLocked}
              value={header.notes}
              onChange={(e) => setField('notes', e.target.value)}
            />
          </Col>
        </Row>
      </Card>
      <Card
        size="small"
        title={t('orders.form.skuItems', 'SKU lines')}
        extra={
          // Lines can't be added to an existing order (the service has no call for it), so edit
          // mode offers no "Add row". Freight allocation lives in the payments workbench, which is
          // not part of this client yet.
          mode === 'create' ? (
            <Button
              size="small"
              icon={<PlusOutlined />}
              onClick={() => setRows((all) => [...all, emptyRow()])}
            >
              {t('workbench.btn.addRow', 'Add row')}
            </Button>
          ) : undefined
        }
      >
        <Table<EditorRow>
          aria-label={t('workbench.aria.lines', 'PO lines')}
          size="small"
          rowKey="key"
          pagination={false}
          dataSource={rows}
          columns={[
            {
              key: 'sku',
              title: 'SKU',
              width: 280,
              render: (_, row) =>
                row.lineId ? (
                  <span data-testid="line-sku">{row.skuLabel}</span>
                ) : (
                  <ProductPicker
                    id={`po-sku-${row.key}`}
                    label={false}
                    disabled={!editable}
                    value={row.skuId || null}
                    onChange={(skuId, record) => {
                      const sku = typeof record?.sku === 'string' ? record.sku : '';
                      updateRow(row.key, { skuId: skuId ?? '', skuLabel: sku, productCode: sku });
                    }}
                  />
                ),
            },
            {
              key: 'qty',
              title: t('workbench.col.qty', 'Qty'),
              width: 110,
              render: (_, row) => (
                <Input
                  aria-label={t('workbench.col.qty', 'Qty')}
                  inputMode="numeric"
                  disabled={!editable}
                  value={row.quantity}
                  onChange={(e) => updateRow(row.key, { quantity: e.target.value })}
                />
              ),
            },
            {
              key: 'price',
              title: t('workbench.col.unitPrice', 'Unit price'),
              width: 120,
              render: (_, row) => (
                <Input
                  aria-label={t('workbench.col.unitPrice', 'Unit price')}
                  inputMode="decimal"
                  disabled={!editable}
                  value={row.unitPrice}
                  onChange={(e) => updateRow(row.key, { unitPrice: e.target.value })}
                />
              ),
            },
            {
              key: 'subtotal',
              title: t('workbench.col.subtotal', 'Subtotal'),
              width: 130,
              render: (_, row) => <span data-testid="line-subtotal">{money(rowSubtotal(row), cur)}</span>,
            },
            {
              key: 'remark',
              title: t('workbench.col.remark', 'Remark'),
              render: (_, row) => (
                <Input
                  aria-label={t('workbench.col.remark', 'Remark')}
                  disabled={!editable}
                  value={row.remark}
                  onChange={(e) => updateRow(row.key, { remark: e.target.value })}
                />
              ),
            },
            {
              key: 'ops',
              title: t('workbench.col.ops', 'Ops'),
              align: 'right',
              width: 100,
              render: (_, row) => (
                <Space size={2}>
                  <Tooltip title={t('workbench.btn.tierQuote', 'Tier quote')}>
                    <Button
                      size="small"
                      type="text"
                      icon={<TagsOutlined />}
                      aria-label={t('workbench.btn.tierQuote', 'Tier quote')}
                      disabled={!editable || !row.skuId}
                      onClick={() => setQuoteRow(row)}
                    />
                  </Tooltip>
                  <Tooltip title={t('workbench.btn.deleteRow', 'Delete row')}>
                    <Button
                      size="small"
                      type="text"
                      danger
                      icon={<DeleteOutlined />}
                      aria-label={t('workbench.btn.deleteRow', 'Delete row')}
                      disabled={!editable || rows.length <= 1 || Boolean(row.lineId)}
                      onClick={() => setRows((all) => all.filter((r) => r.key !== row.key))}
                    />
                  </Tooltip>
                </Space>
              ),
            },
          ]}
        />
        <Space size="large" style={{ marginTop: 12 }} data-testid="editor-totals">
          <span>
            {t('workbench.total.qty', 'Total qty')}: <strong>{sum.qty}</strong>
          </span>
          <span>
            {t('workbench.total.amount', 'Total amount')}: <strong>{money(sum.amount, cur)}</strong>
          </span>
        </Space>
      </Card>
      {quoteRow && (
        <TierQuoteDialog
          supplierId={header.supplierId}
          row={quoteRow}
          onClose={() => setQuoteRow(null)}
          onConfirm={(unitPrice, supplierSkuId) => {
            updateRow(quoteRow.key, { unitPrice, supplierSkuId });
            setQuoteRow(null);
          }}
        />
      )}
      <PrinterDialog open={printerOpen} onClose={() => setPrinterOpen(false)} />
    </div>
  );
}
