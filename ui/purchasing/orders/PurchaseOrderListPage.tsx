// Purchase orders: service-side status filter, client-side payment filter and search, row workflow
// actions, batch bar, quick create and the receive / return dialog.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Button, Input, Select, Space, Tag, Typography } from 'antd';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { errorMessage } from '../../shell/api';
import {
  DataTable,
  PageHeader,
  StatusActionButtons,
  formatAmount,
  prompt,
  toast,
  type TableColumn,
} from '../../shell/blocks';
import { purchaseOrderActions } from './actions';
import { PO_LIST, poKey, poListKey, purchaseRequests } from '../requests';
import {
  PAYMENT_FILTERS,
  PO_STATUSES,
  SEARCH_DIMENSIONS,
  type PaymentFilter,
  type PurchaseOrder,
  type SearchDimension,
} from '../types';
import { etaText, filterOrders, orderNumberOf, paymentOf } from './model';
import { QuickCreateDialog } from './QuickCreateDialog';
import { ReceiveDialog } from './ReceiveDialog';
import { StatusChip } from './StatusChip';

type Batch = 'approve' | 'return' | 'pay';

export default function PurchaseOrderListPage() {
  const { t } = useTranslation('vezade-purchase');
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [status, setStatus] = useState('');
  const [pay, setPay] = useState<PaymentFilter>('');
  const [dim, setDim] = useState<SearchDimension>('number');
  const [search, setSearch] = useState('');
  const [selected, setSelected] = useState<string[]>([]);
  const [batchBusy, setBatchBusy] = useState(false);
  const [creating, setCreating] = useState(false);
  const [receiving, setReceiving] = useState<PurchaseOrder | null>(null);

  const filter = useMemo(() => (status ? { status } : {}), [status]);
  const list = useQuery({ queryKey: poListKey(filter), queryFn: () => purchaseRequests.list(filter) });
  const rows = useMemo(() => filterOrders(list.data ?? [], pay, dim, search), [list.data, pay, dim, search]);
  // A batch applies to the selected rows that are shown: rows hidden by a filter change drop out.
  const shownSelection = useMemo(() => {
    const shown = new Set(rows.map((po) => po.id));
    return selected.filter((id) => shown.has(id));
  }, [rows, selected]);

  const dimLabel = (d: SearchDimension) =>
    ({
      number: t('orders.searchDim.number', 'PO #'),
      sku: t('orders.searchDim.sku', 'SKU'),
      logistics: t('orders.searchDim.logistics', 'Tracking #'),
    })[d];
  const statusLabel = (s: string) => t(`orders.status.${s}`, { defaultValue: s });
  const payLabels: Record<PaymentFilter, string> = {
    '': t('orders.pay.', 'All payments'),
    unpaid: t('orders.pay.unpaid', 'Unpaid'),
    partial: t('orders.pay.partial', 'Partial'),
    paid: t('orders.pay.paid', 'Paid'),
    overpaid: t('orders.pay.overpaid', 'Overpaid'),
  };

  const reloadOrder = async (id: string) => {
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: [PO_LIST] }),
      queryClient.invalidateQueries({ queryKey: poKey(id) }),
    ]);
  };

  const actions = purchaseOrderActions(t, {
    receive: setReceiving,
    edit: (po) => navigate(`/purchase-orders/${encodeURIComponent(po.id)}/edit`),
  });

  const runBatch = async (kind: Batch) => {
    if (shownSelection.length === 0) {
      toast.error(t('orders.toast.pickFirst', 'Please select POs first'));
      return;
    }
    const ids = [...shownSelection];
    let work: () => Promise<unknown>;
    let texts: { loading: string; success: string; fail: (msg: string) => string };
    if (kind === 'approve') {
      work = () => purchaseRequests.batchApprove(ids);
      texts = {
        loading: t('orders.toast.batchApprovingLoading', 'Approving...'),
        success: t('orders.toast.batchApprovingSuccess', 'Approved'),
        fail: (msg) => t('orders.toast.batchApprovingFail', 'Approve failed: {{msg}}', { msg }),
      };
    } else if (kind === 'return') {
      const remark = await prompt({
        title: t('orders.toast.batchReturnPrompt', 'Return reason (optional)'),
        multiline: true,
      });
      if (remark === null) return;
      work = () => purchaseRequests.batchReturn(ids, remark);
      texts = {
        loading: t('orders.toast.batchReturnLoading', 'Returning...'),
        success: t('orders.toast.batchReturnSuccess', 'Returned'),
        fail: (msg) => t('orders.toast.batchReturnFail', 'Return failed: {{msg}}', { msg }),
      };
    } else {
      work = () => purchaseRequests.batchPay(ids);
      texts = {
        loading: t('orders.toast.batchPayLoading', 'Paying...'),
        success: t('orders.toast.batchPaySuccess', 'Paid'),
        fail: (msg) => t('orders.toast.batchPayFail', 'Pay failed: {{msg}}', { msg }),
      };
    }
    setBatchBusy(true);
    try {
      const answer = await toast.promise(work, {
        loading: texts.loading,
        success: (value) => {
          const { done, total } = batchOutcome(value, ids.length);
          return done < total
            ? t('orders.toast.batchPartial', '{{what}}: {{done}} of {{total}}', {
                what: texts.success,
                done,
                total,
              })
            : texts.success;
        },
        error: (e) => texts.fail(errorMessage(e)),
      });
      // The service changes what it may and answers per order: the ones it left are named.
      const left = batchOutcome(answer, ids.length).reasons;
      if (left.length > 0) toast.error(texts.fail(left.join('; ')));
      setSelected([]);
      await queryClient.invalidateQueries({ queryKey: [PO_LIST] });
    } catch {
      // selection and list stay as they were
    } finally {
      setBatchBusy(false);
    }
  };

  const columns: TableColumn<PurchaseOrder>[] = [
    {
      key: 'po',
      label: t('orders.col.po', 'PO #'),
      render: (po) => <Typography.Text code>{orderNumberOf(po)}</Typography.Text>,
    },
    {
      key: 'supplier',
      label: t('orders.col.supplier', 'Supplier'),
      render: (po) => po.supplierName || po.supplierId || '-',
    },
    {
      key: 'status',
      label: t('orders.col.status', 'Status'),
      width: 110,
      render: (po) => <StatusChip status={po.poStatus ?? ''} label={statusLabel(po.poStatus ?? '')} />,
    },
    {
      key: 'pay',
      label: t('orders.col.pay', 'Pay'),
      width: 100,
      render: (po) => <Tag color={paymentOf(po) === 'paid' ? 'success' : 'default'}>{paymentOf(po)}</Tag>,
    },
    {
      key: 'qty',
      label: t('orders.col.qty', 'Qty'),
      width: 100,
      render: (po) => `${po.totalQuantity ?? 0}/${po.receivedQuantity ?? 0}`,
    },
    {
      key: 'amount',
      label: t('orders.col.amount', 'Amount'),
      width: 140,
      render: (po) => `${formatAmount(po.totalAmount ?? 0)} ${po.currencyCode ?? 'CNY'}`,
    },
    { key: 'eta', label: t('orders.col.eta', 'ETA'), width: 120, render: etaText },
    {
      key: 'ops',
      label: t('orders.col.ops', 'Ops'),
      width: 320,
      render: (po) => (
        <StatusActionButtons
          decl={actions}
          record={po}
          testId="row-actions"
          onDone={() => void reloadOrder(po.id)}
        />
      ),
    },
  ];

  return (
    <div style={{ padding: 16 }}>
      <PageHeader
        title={t('orders.title', 'Purchase Orders')}
        actions={
          <Space wrap>
            <Select
              aria-label={t('orders.searchDimAria', 'Search dimension')}
              value={dim}
              onChange={setDim}
              style={{ width: 120 }}
              options={SEARCH_DIMENSIONS.map((d) => ({ value: d, label: dimLabel(d) }))}
            />
            <Input.Search
              allowClear
              style={{ width: 220 }}
              placeholder={t('orders.searchPlaceholder', 'Search by {{dim}}', { dim: dimLabel(dim) })}
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            <Select
              aria-label={t('orders.statusFilter', 'Status')}
              value={status}
              onChange={setStatus}
              style={{ width: 140 }}
              options={[
                { value: '', label: t('orders.statusAll', 'All statuses') },
                ...PO_STATUSES.map((s) => ({ value: s, label: statusLabel(s) })),
              ]}
            />
            <Select
              aria-label={t('orders.payFilter', 'Payment')}
              value={pay}
              onChange={setPay}
              style={{ width: 140 }}
              options={PAYMENT_FILTERS.map((p) => ({ value: p, label: payLabels[p] }))}
            />
            <Button onClick={() => setCreating(true)}>{t('orders.newBtn', 'Quick New')}</Button>
            <Button type="primary" onClick={() => navigate('/purchase-orders/new')}>
              {t('orders.workbenchBtn', 'PO Workbench')}
            </Button>
          </Space>
        }
      />
      {shownSelection.length > 0 && (
        <Space style={{ margin: '8px 0' }} data-testid="batch-bar" wrap>
          <span>{t('orders.selectedCount', '{{n}} selected', { n: shownSelection.length })}</span>
          <Button size="small" disabled={batchBusy} onClick={() => void runBatch('approve')}>
            {t('orders.batchApprove', 'Batch approve')}
          </Button>
          <Button size="small" disabled={batchBusy} onClick={() => void runBatch('return')}>
            {t('orders.batchReturn', 'Batch return')}
          </Button>
          <Button size="small" disabled={batchBusy} onClick={() => void runBatch('pay')}>
            {t('orders.batchPay', 'Batch pay')}
          </Button>
          <Button size="small" type="link" onClick={() => setSelected([])}>
            {t('orders.clearSelection', 'Clear')}
          </Button>
        </Space>
      )}
      <section aria-label={t('orders.aria.list', 'Purchase order list')}>
        <DataTable<PurchaseOrder>
          rows={rows}
          columns={columns}
          rowKey={(po) => po.id}
          loading={list.isLoading}
          empty={t('orders.empty', 'No purchase orders, click New to create')}
          selection={{ keys: shownSelection, onChange: (keys) => setSelected(keys) }}
        />
      </section>
      <QuickCreateDialog
        open={creating}
        onClose={() => setCreating(false)}
        onCreated={() => void queryClient.invalidateQueries({ queryKey: [PO_LIST] })}
      />
      {receiving && (
        <ReceiveDialog
          order={receiving}
          onClose={() => setReceiving(null)}
          onDone={() => {
            const id = receiving.id;
            setReceiving(null);
            void reloadOrder(id);
          }}
        />
      )}
    </div>
  );
}

/** What a batch call's answer says was changed; an answer without per-order results counts as all. */
function batchOutcome(answer: unknown, total: number): { done: number; total: number; reasons: string[] } {
  const results = (answer as { results?: unknown } | null)?.results;
  if (!Array.isArray(results)) return { done: total, total, reasons: [] };
  const failed = results.filter((r): r is { ok: false; message?: string; id?: string } => r?.ok === false);
  return {
    done: results.length - failed.length,
    total: results.length,
    reasons: failed.map((r) => r.message || String(r.id ?? '')),
  };
}
