// The purchase order editor: create an order with its lines, or change the lines of an order that is
// still draft or pending.
import { ArrowLeftOutlined } from '@ant-design/icons';
import { useQueryClient } from '@tanstack/react-query';
import { Alert, Button, Space, Spin } from 'antd';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate, useParams } from 'react-router';
import { errorMessage } from '../../shell/api';
import {
  DocumentLineEditor,
  PageFrame,
  PageHeader,
  StatusChip,
  toast,
  type FormValues,
} from '../../shell/blocks';
import { PO_STATUS_TONES } from '../orders/status';
import { headerFields, lineColumns, tierQuoteAction } from './declarations';
import { PO_LIST, poKey, purchaseRequests } from '../requests';
import {
  emptyHeader,
  emptyRow,
  headerFromOrder,
  isEditableStatus,
  money,
  planSave,
  rowsFromOrder,
  totals,
  type EditorHeader,
  type EditorRow,
} from './model';
import { FreightDialog } from '../payments/FreightDialog';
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
  const [freightOpen, setFreightOpen] = useState(false);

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
  const fields = useMemo(() => headerFields(t, mode === 'edit'), [t, mode]);
  const columns = useMemo(() => lineColumns(t, header.currencyCode), [t, header.currencyCode]);
  const quoteButton = useMemo(() => tierQuoteAction(t, setQuoteRow), [t]);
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
  const cur = header.currencyCode;

  return (
    <PageFrame>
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
        extra={
          mode === 'edit' ? (
            // The stored value as it is: this page is where its raw form is wanted.
            <span data-testid="editor-status">
              <StatusChip status={header.status} tones={PO_STATUS_TONES} />
            </span>
          ) : undefined
        }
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
      <DocumentLineEditor<EditorRow>
        title={t('workbench.card.info', 'PO Info')}
        idPrefix="po"
        headerFields={fields}
        headerColumns={3}
        headerValues={header as unknown as FormValues}
        onHeaderChange={(key, value) => setHeader((h) => ({ ...h, [key]: value }))}
        sectionTitle={t('orders.form.skuItems', 'SKU lines')}
        tableLabel={t('workbench.aria.lines', 'PO lines')}
        columns={columns}
        lines={rows}
        onLinesChange={setRows}
        // Freight is allocated over the lines of a stored order, whatever its status.
        sectionActions={
          <Button size="small" disabled={mode !== 'edit'} onClick={() => setFreightOpen(true)}>
            {t('workbench.btn.shareFee', 'Allocate Freight')}
          </Button>
        }
        // Lines can't be added to an existing order (the service has no call for it), so edit mode
        // offers no "Add row".
        newLine={mode === 'create' ? emptyRow : undefined}
        addLabel={t('workbench.btn.addRow', 'Add row')}
        disabled={!editable}
        minLines={1}
        canRemove={(row) => !row.lineId}
        removeLabel={t('workbench.btn.deleteRow', 'Delete row')}
        lineActions={quoteButton}
        actionsLabel={t('workbench.col.ops', 'Ops')}
        totals={
          <Space size="large" data-testid="editor-totals">
            <span>
              {t('workbench.total.qty', 'Total qty')}: <strong>{sum.qty}</strong>
            </span>
            <span>
              {t('workbench.total.amount', 'Total amount')}: <strong>{money(sum.amount, cur)}</strong>
            </span>
          </Space>
        }
      />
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
      {freightOpen && id && <FreightDialog orderId={id} onClose={() => setFreightOpen(false)} />}
    </PageFrame>
  );
}
