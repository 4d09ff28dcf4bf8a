// Turnover: stock at the start and end of a period, what went out and how often the stock turned.
import { useState } from 'react';
import { Input, Select, Tag, Typography } from 'antd';
import { formatAmount, formatQuantity, type TableColumn } from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { WarehouseFilter } from '../inventory/cells';
import { ReportScreen, useReport } from '../inventory/report';
import { QueryButton, QueuedExportButton, reportRows } from './parts';
import { mean, toNumber, turnoverDefaults, turnoverTone, wholeDays } from './rules';

export interface TurnoverRow {
  id?: string;
  warehouseId?: string;
  warehouseName?: string;
  skuId?: string;
  sku?: string;
  skuName?: string;
  beginQty?: number;
  endQty?: number;
  avgInventory?: number;
  outboundQty?: number;
  turnoverRate?: number;
  turnoverDays?: number | null;
}

const PERIODS = [
  ['month', 'Monthly'],
  ['quarter', 'Quarterly'],
  ['custom', 'Custom'],
] as const;

export default function TurnoverPage() {
  const text = useWarehouseText();
  const [warehouseId, setWarehouseId] = useState('');
  // Period and dates apply on "Query" or "Refresh"; the warehouse at once.
  const [draft, setDraft] = useState(() => ({ period: 'month', ...turnoverDefaults() }));
  const [applied, setApplied] = useState(draft);
  const body = { ...applied, ...(warehouseId ? { warehouseId } : {}) };
  const report = useReport<TurnoverRow[]>(
    warehouseRequest('reportTurnover', undefined, body),
    reportRows,
    [],
    'load failed: {{status}}',
  );
  const query = () => {
    if (JSON.stringify(draft) === JSON.stringify(applied)) report.reload();
    else setApplied(draft);
  };
  const rows = report.data;
  const col = (key: string, en: string) => text(`turnover.col.${key}`, en);
  const qty = (v: unknown) => formatQuantity(typeof v === 'number' ? v : undefined, { missing: '-' });
  const columns: TableColumn<TurnoverRow>[] = [
    {
      key: 'warehouseName',
      label: col('warehouse', 'Warehouse'),
      render: (r) => r.warehouseName || r.warehouseId || '-',
    },
    { key: 'sku', label: col('sku', 'SKU'), render: (r) => r.sku || '-' },
    { key: 'skuName', label: col('name', 'Name'), render: (r) => r.skuName || '-' },
    {
      key: 'beginQty',
      label: col('begin', 'Beginning Stock'),
      align: 'right',
      render: (r) => qty(r.beginQty),
    },
    { key: 'endQty', label: col('end', 'Ending Stock'), align: 'right', render: (r) => qty(r.endQty) },
    {
      key: 'avgInventory',
      label: col('avg', 'Avg Inventory'),
      align: 'right',
      render: (r) =>
        toNumber(r.avgInventory).toLocaleString('zh-CN', {
          minimumFractionDigits: 1,
          maximumFractionDigits: 1,
        }),
    },
    {
      key: 'outboundQty',
      label: col('outbound', 'Outbound Qty'),
      align: 'right',
      render: (r) => qty(r.outboundQty),
    },
    {
      key: 'turnoverRate',
      label: col('rate', 'Turnover Rate'),
      render: (r) => (
        <Tag
          color={turnoverTone(toNumber(r.turnoverRate))}
          data-tone={turnoverTone(toNumber(r.turnoverRate))}
        >
          {formatAmount(toNumber(r.turnoverRate))}
        </Tag>
      ),
    },
    {
      key: 'turnoverDays',
      label: col('days', 'Turnover Days'),
      render: (r) => {
        const days = wholeDays(r.turnoverDays);
        return days == null ? '-' : text('turnover.days', '{{count}} days', { count: days });
      },
    },
  ];
  const dateInput = (key: 'dateFrom' | 'dateTo', label: string) => (
    <Input
      type="date"
      aria-label={label}
      style={{ width: 160 }}
      value={draft[key]}
      onChange={(e) => setDraft((d) => ({ ...d, [key]: e.target.value }))}
    />
  );
  return (
    <ReportScreen<TurnoverRow>
      testId="turnover"
      title={text('turnover.title', 'Inventory Turnover Report')}
      onRefresh={query}
      actions={
        <QueuedExportButton
          request={warehouseRequest('reportTurnoverExport', undefined, { ...body, export: true })}
        />
      }
      filters={
        <>
          <WarehouseFilter value={warehouseId} onChange={setWarehouseId} />
          <Select
            aria-label={text('turnover.period', 'Period')}
            style={{ width: 140 }}
            value={draft.period}
            onChange={(period) => setDraft((d) => ({ ...d, period }))}
            options={PERIODS.map(([value, label]) => ({
              value,
              label: text(`turnover.periodOption.${value}`, label),
            }))}
          />
          {dateInput('dateFrom', text('turnover.dateFrom', 'From Date'))}
          {dateInput('dateTo', text('turnover.dateTo', 'To Date'))}
          <QueryButton onClick={query} />
        </>
      }
      summary={
        <Typography.Text>
          {text('turnover.summary', 'SKUs: {{count}} · Avg turnover rate: {{rate}}', {
            count: rows.length,
            rate: formatAmount(mean(rows, (r) => r.turnoverRate)),
          })}
        </Typography.Text>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={columns}
      rowKey={(r) => r.id ?? `${r.warehouseId}|${r.skuId}`}
      empty={text('turnover.empty', 'No turnover data')}
    />
  );
}
