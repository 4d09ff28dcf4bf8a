// Purchase detail report: one row per purchase-order line.
import { Tag, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { StatusChip, formatAmount, formatQuantity } from '../../shell/blocks';
import { purchaseDocRequest } from '../requests';
import { PO_STATUSES } from '../types';
import { PO_STATUS_TONES } from '../orders/status';
import { ReportPage, useReportFilters, type ReportDecl } from './ReportPage';
import { cell, day, figures, sum } from './model';

interface DetailRow {
  id: string;
  poNumber?: string;
  poStatus?: string;
  supplierName?: string;
  skuCode?: string;
  skuName?: string;
  quantity?: number;
  receivedQuantity?: number;
  unitPrice?: number;
  amount?: number;
  currency?: string;
  orderDate?: string;
  expectedDeliveryDate?: string;
}

const show = (v: unknown) => (v === undefined || v === null || v === '' ? '-' : String(v));

export default function DetailReportPage() {
  const { t } = useTranslation('vezade-purchase');
  const f = useReportFilters();
  const statusLabel = (s: string) => t(`reportDetail.status.${s}`, { defaultValue: s });
  const col = (key: string, text: string) => t(`reportDetail.col.${key}`, text);
  const decl: ReportDecl<DetailRow> = {
    name: 'purchase-report-detail',
    testId: 'report-detail',
    title: t('reportDetail.title', 'Purchase Detail Report'),
    request: (filters) => purchaseDocRequest('reportDetail', undefined, filters),
    filters: [
      f.dateFrom,
      f.dateTo,
      f.supplier,
      f.product,
      f.select(
        'status',
        t('reportDetail.poStatus', 'PO Status'),
        PO_STATUSES.map((s) => ({ value: s, label: statusLabel(s) })),
      ),
    ],
    columns: [
      {
        key: 'poNumber',
        label: col('poNumber', 'PO No.'),
        render: (r) => <Typography.Text code>{show(r.poNumber)}</Typography.Text>,
      },
      {
        key: 'poStatus',
        label: col('status', 'Status'),
        render: (r) => <StatusChip status={r.poStatus} tones={PO_STATUS_TONES} label={statusLabel} />,
      },
      { key: 'supplierName', label: col('supplier', 'Supplier'), render: (r) => show(r.supplierName) },
      { key: 'skuCode', label: col('sku', 'SKU'), render: (r) => show(r.skuCode) },
      { key: 'skuName', label: col('name', 'Name'), render: (r) => show(r.skuName) },
      {
        key: 'quantity',
        label: col('quantity', 'Quantity'),
        align: 'right',
        render: (r) => String(r.quantity ?? 0),
      },
      {
        key: 'receivedQuantity',
        label: col('received', 'Received'),
        align: 'right',
        render: (r) => String(r.receivedQuantity ?? 0),
      },
      {
        key: 'unitPrice',
        label: col('unitPrice', 'Unit Price'),
        align: 'right',
        render: (r) => show(r.unitPrice),
      },
      {
        key: 'amount',
        label: col('amount', 'Amount'),
        align: 'right',
        render: (r) => (r.amount == null ? '-' : `${r.amount} ${r.currency ?? ''}`.trim()),
      },
      { key: 'orderDate', label: col('orderDate', 'Order Date'), render: (r) => day(r.orderDate) || '-' },
    ],
    empty: t('reportDetail.empty', 'No data'),
    summary: (rows, answer) => {
      const s = figures(answer, rows, 'summary', (rs) => ({
        totalRows: rs.length,
        totalQuantity: sum(rs, (r) => r.quantity),
        totalAmount: sum(rs, (r) => r.amount),
      }));
      return (
        <>
          <Tag>
            {t('reportDetail.summary.rows', { defaultValue: 'Detail rows: {{count}}', count: s.totalRows })}
          </Tag>
          <Tag>
            {t('reportDetail.summary.totalQty', {
              defaultValue: 'Total qty: {{count}}',
              count: formatQuantity(s.totalQuantity),
            })}
          </Tag>
          <Tag>
            {t('reportDetail.summary.totalAmount', {
              defaultValue: 'Total amount: {{amount}}',
              amount: formatAmount(s.totalAmount),
            })}
          </Tag>
        </>
      );
    },
    csv: {
      prefix: '采购明细报表',
      header: [
        col('poNumber', 'PO No.'),
        col('status', 'Status'),
        col('supplier', 'Supplier'),
        col('sku', 'SKU'),
        col('name', 'Name'),
        col('quantity', 'Quantity'),
        col('received', 'Received'),
        col('unitPrice', 'Unit Price'),
        col('amount', 'Amount'),
        'Currency',
        col('orderDate', 'Order Date'),
        'ETA',
      ],
      row: (r) => [
        cell(r.poNumber),
        r.poStatus ? statusLabel(r.poStatus) : '',
        cell(r.supplierName),
        cell(r.skuCode),
        cell(r.skuName),
        r.quantity ?? 0,
        r.receivedQuantity ?? 0,
        cell(r.unitPrice),
        cell(r.amount),
        cell(r.currency),
        day(r.orderDate),
        day(r.expectedDeliveryDate),
      ],
    },
  };
  return <ReportPage decl={decl} />;
}
