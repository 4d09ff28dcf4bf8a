// Slow-moving stock: SKUs idle past a threshold, with the value they tie up.
import { useState } from 'react';
import { Select, Tag, Typography } from 'antd';
import { formatLocalDate, formatQuantity, type TableColumn } from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { WarehouseFilter, bold } from '../inventory/cells';
import { ReportScreen, useReport } from '../inventory/report';
import { QueryButton, QueuedExportButton, money2, reportRows } from './parts';
import { idleTone, sum, toNumber } from './rules';

export interface UnsalableRow {
  id?: string;
  warehouseId?: string;
  warehouseName?: string;
  skuId?: string;
  sku?: string;
  skuName?: string;
  onHandQty?: number;
  lastOutboundAt?: string | null;
  idleDays?: number;
  unitCost?: number | null;
  stuckValue?: number | string | null;
}

const THRESHOLDS = [30, 60, 90, 180];

export default function UnsalablePage() {
  const text = useWarehouseText();
  const [warehouseId, setWarehouseId] = useState('');
  const [idleDays, setIdleDays] = useState(90);
  const body = { idleDays, ...(warehouseId ? { warehouseId } : {}) };
  const report = useReport<UnsalableRow[]>(
    warehouseRequest('reportUnsalable', undefined, body),
    reportRows,
    [],
    'load failed: {{status}}',
  );
  const rows = report.data;
  const col = (key: string, en: string) => text(`unsalable.col.${key}`, en);
  const columns: TableColumn<UnsalableRow>[] = [
    {
      key: 'warehouseName',
      label: col('warehouse', 'Warehouse'),
      render: (r) => r.warehouseName || r.warehouseId || '-',
    },
    { key: 'sku', label: col('sku', 'SKU'), render: (r) => r.sku || '-' },
    { key: 'skuName', label: col('name', 'Name'), render: (r) => r.skuName || '-' },
    {
      key: 'onHandQty',
      label: col('onHand', 'On Hand Qty'),
      align: 'right',
      render: (r) => formatQuantity(r.onHandQty, { missing: '-' }),
    },
    {
      key: 'lastOutboundAt',
      label: col('lastOutbound', 'Last Outbound'),
      render: (r) =>
        r.lastOutboundAt
          ? formatLocalDate(r.lastOutboundAt)
          : text('unsalable.neverShipped', 'Never shipped'),
    },
    {
      key: 'idleDays',
      label: col('idleDays', 'Idle Days'),
      render: (r) => (
        <Tag color={idleTone(toNumber(r.idleDays))} data-tone={idleTone(toNumber(r.idleDays))}>
          {text('unsalable.days', '{{count}} days', { count: toNumber(r.idleDays) })}
        </Tag>
      ),
    },
    {
      key: 'unitCost',
      label: col('unitCost', 'Unit Cost'),
      align: 'right',
      render: (r) => money2(r.unitCost),
    },
    {
      key: 'stuckValue',
      label: col('stuckValue', 'Stuck Value'),
      align: 'right',
      render: (r) => bold(money2(r.stuckValue)),
    },
  ];
  return (
    <ReportScreen<UnsalableRow>
      testId="unsalable"
      title={text('unsalable.title', 'Slow-moving Inventory Report')}
      onRefresh={report.reload}
      actions={
        <QueuedExportButton
          request={warehouseRequest('reportUnsalableExport', undefined, { ...body, export: true })}
        />
      }
      filters={
        <>
          <WarehouseFilter value={warehouseId} onChange={setWarehouseId} />
          <Select
            aria-label={text('unsalable.threshold', 'Slow-moving Threshold')}
            style={{ width: 180 }}
            value={idleDays}
            onChange={setIdleDays}
            options={THRESHOLDS.map((d) => ({
              value: d,
              label: text(`unsalable.thresholdOption.${d}`, `Over ${d} days`),
            }))}
          />
          <QueryButton onClick={report.reload} />
        </>
      }
      summary={
        <Typography.Text>
          {text('unsalable.summary', 'Slow-moving SKUs: {{count}} · Total stuck value: {{value}}', {
            count: rows.length,
            value: money2(sum(rows, (r) => r.stuckValue)),
          })}
        </Typography.Text>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={columns}
      rowKey={(r) => r.id ?? `${r.warehouseId}|${r.skuId}`}
      empty={text('unsalable.empty', 'No slow-moving inventory')}
    />
  );
}
