// The purchase-order list's columns and filters, declared for the kit's list block. The status filter
// goes to the service; payment and search apply to the loaded rows.
import { Input, Select, Tag, Typography } from 'antd';
import type { TFunction } from 'i18next';
import { formatAmount, type FilterValues, type ListFilter, type TableColumn } from '../../shell/blocks';
import {
  PAYMENT_FILTERS,
  PO_STATUSES,
  SEARCH_DIMENSIONS,
  type PaymentFilter,
  type PurchaseOrder,
  type SearchDimension,
} from '../types';
import { etaText, filterOrders, orderNumberOf, paymentOf } from './model';
import { StatusChip } from './StatusChip';

type Text = TFunction<'vezade-purchase'>;

export const statusLabel = (t: Text, status: string) =>
  t(`orders.status.${status}`, { defaultValue: status });

export function orderColumns(t: Text): TableColumn<PurchaseOrder>[] {
  return [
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
      render: (po) => <StatusChip status={po.poStatus ?? ''} label={statusLabel(t, po.poStatus ?? '')} />,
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
      align: 'right',
      render: (po) => `${formatAmount(po.totalAmount ?? 0)} ${po.currencyCode ?? 'CNY'}`,
    },
    { key: 'eta', label: t('orders.col.eta', 'ETA'), width: 120, render: etaText },
  ];
}

const dimOf = (values: FilterValues): SearchDimension =>
  SEARCH_DIMENSIONS.includes(values.dim as SearchDimension) ? (values.dim as SearchDimension) : 'number';

export function orderFilters(t: Text): ListFilter[] {
  const dimLabel = (d: SearchDimension) =>
    ({
      number: t('orders.searchDim.number', 'PO #'),
      sku: t('orders.searchDim.sku', 'SKU'),
      logistics: t('orders.searchDim.logistics', 'Tracking #'),
    })[d];
  const payLabels: Record<PaymentFilter, string> = {
    '': t('orders.pay.', 'All payments'),
    unpaid: t('orders.pay.unpaid', 'Unpaid'),
    partial: t('orders.pay.partial', 'Partial'),
    paid: t('orders.pay.paid', 'Paid'),
    overpaid: t('orders.pay.overpaid', 'Overpaid'),
  };
  return [
    {
      key: 'dim',
      kind: 'custom',
      live: true,
      width: 130,
      render: (value, onChange) => (
        <Select
          aria-label={t('orders.searchDimAria', 'Search dimension')}
          style={{ width: '100%' }}
          value={dimOf({ dim: value })}
          onChange={onChange}
          options={SEARCH_DIMENSIONS.map((d) => ({ value: d, label: dimLabel(d) }))}
        />
      ),
    },
    {
      // Typed text applies on Enter or "Search"; clearing it applies at once.
      key: 'search',
      kind: 'custom',
      live: false,
      width: 240,
      render: (value, onChange, ctx) => {
        const placeholder = t('orders.searchPlaceholder', 'Search by {{dim}}', {
          dim: dimLabel(dimOf(ctx.values)),
        });
        return (
          <Input
            allowClear
            aria-label={placeholder}
            placeholder={placeholder}
            value={value == null ? '' : String(value)}
            onChange={(e) => onChange(e.target.value)}
            onPressEnter={ctx.apply}
          />
        );
      },
    },
    {
      key: 'status',
      kind: 'select',
      label: t('orders.statusFilter', 'Status'),
      placeholder: t('orders.statusAll', 'All statuses'),
      width: 150,
      options: [
        { value: '', label: t('orders.statusAll', 'All statuses') },
        ...PO_STATUSES.map((s) => ({ value: s, label: statusLabel(t, s) })),
      ],
    },
    {
      key: 'pay',
      kind: 'select',
      label: t('orders.payFilter', 'Payment'),
      placeholder: payLabels[''],
      width: 150,
      options: PAYMENT_FILTERS.map((p) => ({ value: p, label: payLabels[p] })),
    },
  ];
}

/** Payment filter and search over the loaded rows. */
export const filterOrderRows = (rows: PurchaseOrder[], applied: FilterValues): PurchaseOrder[] =>
  filterOrders(
    rows,
    (applied.pay ?? '') as PaymentFilter,
    dimOf(applied),
    typeof applied.search === 'string' ? applied.search : '',
  );
