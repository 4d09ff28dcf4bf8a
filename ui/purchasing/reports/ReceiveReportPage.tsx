// Purchase receiving report: ordered against received per purchase-order line.
import { Tag, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { StatusChip, formatQuantity } from '../../shell/blocks';
import { purchaseDocRequest } from '../requests';
import { ReportPage, useReportFilters, type ReportDecl } from './ReportPage';
import { cell, day, figures, sum } from './model';

interface ReceiveRow {
  id: string;
  poNumber?: string;
  supplierName?: string;
  warehouseName?: string;
  skuCode?: string;
  skuName?: string;
  orderedQuantity?: number;
  receivedQuantity?: number;
  shortQuantity?: number;
  receivedAt?: string;
}

const show = (v: unknown) => (v === undefined || v === null || v === '' ? '-' : String(v));

export default function ReceiveReportPage() {
  const { t } = useTranslation('vezade-purchase');
  const f = useReportFilters();
  const col = (key: string, text: string) => t(`reportReceive.col.${key}`, text);
  const columns = [
    ['poNumber', 'PO No.'],
    ['supplier', 'Supplier'],
    ['warehouse', 'Warehouse'],
    ['sku', 'SKU'],
    ['name', 'Name'],
    ['orderedQty', 'Ordered Qty'],
    ['receivedQty', 'Received Qty'],
    ['shortQty', 'Short Qty'],
    ['receivedAt', 'Received Date'],
  ] as const;
  const decl: ReportDecl<ReceiveRow> = {
    name: 'purchase-report-receive',
    testId: 'report-receive',
    title: t('reportReceive.title', 'Purchase Receiving Report'),
    request: (filters) => purchaseDocRequest('reportReceive', undefined, filters),
    filters: [f.dateFrom, f.dateTo, f.supplier, f.warehouse, f.product],
    columns: [
      {
        key: 'poNumber',
        label: col('poNumber', 'PO No.'),
        render: (r) => <Typography.Text code>{show(r.poNumber)}</Typography.Text>,
      },
      { key: 'supplierName', label: col('supplier', 'Supplier'), render: (r) => show(r.supplierName) },
      { key: 'warehouseName', label: col('warehouse', 'Warehouse'), render: (r) => show(r.warehouseName) },
      { key: 'skuCode', label: col('sku', 'SKU'), render: (r) => show(r.skuCode) },
      { key: 'skuName', label: col('name', 'Name'), render: (r) => show(r.skuName) },
      {
        key: 'orderedQuantity',
        label: col('orderedQty', 'Ordered Qty'),
        align: 'right',
        render: (r) => String(r.orderedQuantity ?? 0),
      },
      {
        key: 'receivedQuantity',
        label: col('receivedQty', 'Received Qty'),
        align: 'right',
        render: (r) => String(r.receivedQuantity ?? 0),
      },
      {
        key: 'shortQuantity',
        label: col('shortQty', 'Short Qty'),
        align: 'right',
        render: (r) =>
          (r.shortQuantity ?? 0) > 0 ? (
            <StatusChip status="short" tones={{ short: 'warning' }} label={() => String(r.shortQuantity)} />
          ) : (
            <StatusChip status="none" tones={{ none: 'success' }} label={() => '0'} />
          ),
      },
      {
        key: 'receivedAt',
        label: col('receivedAt', 'Received Date'),
        render: (r) => day(r.receivedAt) || '-',
      },
    ],
    empty: t('reportReceive.empty', 'No receiving data'),
    summary: (rows, answer) => {
      const s = figures(answer, rows, 'summary', (rs) => ({
        totalRows: rs.length,
        totalOrdered: sum(rs, (r) => r.orderedQuantity),
        totalReceived: sum(rs, (r) => r.receivedQuantity),
      }));
      return (
        <>
          <Tag>
            {t('reportReceive.summary.rows', {
              defaultValue: 'Receiving rows: {{count}}',
              count: s.totalRows,
            })}
          </Tag>
          <Tag>
            {t('reportReceive.summary.totalOrdered', {
              defaultValue: 'Total ordered: {{count}}',
              count: formatQuantity(s.totalOrdered),
            })}
          </Tag>
          <Tag>
            {t('reportReceive.summary.totalReceived', {
              defaultValue: 'Total received: {{count}}',
              count: formatQuantity(s.totalReceived),
            })}
          </Tag>
        </>
      );
    },
    csv: {
      prefix: '采购收货报表',
      header: columns.map(([key, text]) => col(key, text)),
      row: (r) => [
        cell(r.poNumber),
        cell(r.supplierName),
        cell(r.warehouseName),
        cell(r.skuCode),
        cell(r.skuName),
        r.orderedQuantity ?? 0,
        r.receivedQuantity ?? 0,
        r.shortQuantity ?? 0,
        day(r.receivedAt),
      ],
    },
  };
  return <ReportPage decl={decl} />;
}
