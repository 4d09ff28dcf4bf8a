// Purchase summary report: orders, quantities, amounts and payment progress by a chosen grouping.
import { useState } from 'react';
import { Card, Flex, Statistic } from 'antd';
import { useTranslation } from 'react-i18next';
import { StatusChip, formatAmount } from '../../shell/blocks';
import { purchaseDocRequest } from '../requests';
import { ReportPage, useReportFilters, type ReportDecl } from './ReportPage';
import { figures, payProgress, progressTone, sum } from './model';

interface SummaryRow {
  groupKey?: string;
  groupLabel?: string;
  orderCount?: number;
  totalQuantity?: number;
  receivedQuantity?: number;
  totalAmount?: number;
  paidAmount?: number;
}

const GROUPS = [
  ['supplier', 'By Supplier'],
  ['sku', 'By SKU'],
  ['month', 'By Month'],
  ['status', 'By PO Status'],
] as const;

const show = (v: unknown) => (v === undefined || v === null || v === '' ? '-' : String(v));

export default function SummaryReportPage() {
  const { t } = useTranslation('vezade-purchase');
  const f = useReportFilters();
  const col = (key: string, text: string) => t(`reportSummary.col.${key}`, text);
  const groupLabel = (g: unknown) => {
    const known = GROUPS.find(([v]) => v === g);
    return known
      ? t(`reportSummary.groupByOption.${known[0]}`, known[1])
      : t('reportSummary.groupColDefault', 'Group');
  };
  // The group column is named after the grouping shown (the choice applies at once).
  const [groupBy, setGroupBy] = useState<string>('supplier');
  const grouping = f.select(
    'groupBy',
    t('reportSummary.groupBy', 'Group By'),
    GROUPS.map(([value]) => ({ value, label: groupLabel(value) })),
    true,
  );
  const decl: ReportDecl<SummaryRow> = {
    name: 'purchase-report-summary',
    testId: 'report-summary',
    title: t('reportSummary.title', 'Purchase Summary Report'),
    request: (filters) => purchaseDocRequest('reportSummary', undefined, { groupBy: 'supplier', ...filters }),
    initialFilters: { groupBy: 'supplier' },
    filters: [
      f.dateFrom,
      f.dateTo,
      {
        ...grouping,
        render: (value, onChange, ctx) =>
          grouping.render?.(
            value,
            (v) => {
              setGroupBy(String(v || 'supplier'));
              onChange(v || 'supplier');
            },
            ctx,
          ),
      },
    ],
    columns: [
      { key: 'groupKey', label: groupLabel(groupBy), render: (r) => show(r.groupLabel || r.groupKey) },
      {
        key: 'orderCount',
        label: col('orderCount', 'Orders'),
        align: 'right',
        render: (r) => show(r.orderCount),
      },
      {
        key: 'totalQuantity',
        label: col('totalQty', 'Total Qty'),
        align: 'right',
        render: (r) => show(r.totalQuantity),
      },
      {
        key: 'receivedQuantity',
        label: col('receivedQty', 'Received Qty'),
        align: 'right',
        render: (r) => show(r.receivedQuantity),
      },
      {
        key: 'totalAmount',
        label: col('totalAmount', 'Total Amount'),
        align: 'right',
        render: (r) => show(r.totalAmount),
      },
      {
        key: 'paidAmount',
        label: col('paidAmount', 'Paid Amount'),
        align: 'right',
        render: (r) => show(r.paidAmount),
      },
      {
        key: 'progress',
        label: col('payProgress', 'Payment Progress'),
        render: (r) => {
          const p = payProgress(r.paidAmount, r.totalAmount);
          return (
            <StatusChip
              status={progressTone(p)}
              tones={{ [progressTone(p)]: progressTone(p) }}
              label={() => `${p}%`}
            />
          );
        },
      },
    ],
    empty: t('reportSummary.empty', 'No summary data'),
    summary: (rows, answer) => {
      const k = figures(answer, rows, 'kpi', (rs) => {
        const totalAmount = sum(rs, (r) => r.totalAmount);
        const totalPaid = sum(rs, (r) => r.paidAmount);
        return {
          totalOrders: sum(rs, (r) => r.orderCount),
          totalAmount,
          totalPaid,
          totalUnpaid: totalAmount - totalPaid,
        };
      });
      const card = (key: string, text: string, value: string) => (
        <Card size="small" key={key} style={{ minWidth: 160 }}>
          <Statistic title={t(`reportSummary.kpi.${key}`, text)} value={value} />
        </Card>
      );
      return (
        <Flex gap={12} wrap>
          {card('totalOrders', 'Total Orders', String(k.totalOrders))}
          {card('totalAmount', 'Total Amount', formatAmount(k.totalAmount))}
          {card('totalPaid', 'Paid Amount', formatAmount(k.totalPaid))}
          {card('totalUnpaid', 'Unpaid Amount', formatAmount(k.totalUnpaid))}
        </Flex>
      );
    },
    csv: {
      prefix: '采购汇总报表',
      header: [
        t('reportSummary.groupColDefault', 'Group'),
        col('orderCount', 'Orders'),
        col('totalQty', 'Total Qty'),
        col('receivedQty', 'Received Qty'),
        col('totalAmount', 'Total Amount'),
        col('paidAmount', 'Paid Amount'),
      ],
      row: (r) => [
        r.groupLabel || r.groupKey || '',
        r.orderCount ?? 0,
        r.totalQuantity ?? 0,
        r.receivedQuantity ?? 0,
        r.totalAmount ?? 0,
        r.paidAmount ?? 0,
      ],
    },
  };
  return <ReportPage decl={decl} />;
}
