// Daily inventory: per-day snapshots of SKUs that moved, at most 200 rows.
import { useState } from 'react';
import { Button, Input, Typography } from 'antd';
import { listItems, type TableColumn } from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { WarehouseFilter, bold, money, qty } from './cells';
import { ReportScreen, useReport } from './report';
import { dailyDefaults } from './rules';

export interface DailySnapshot {
  id?: string;
  snapshotDate?: string;
  skuId?: string;
  skuCode?: string;
  warehouseId?: string;
  warehouseName?: string;
  openingQty?: number;
  inQty?: number;
  outQty?: number;
  closingQty?: number;
  inventoryValue?: number | null;
}

export default function DailyInventoryPage() {
  const text = useWarehouseText();
  const [dates, setDates] = useState(() => dailyDefaults());
  const [applied, setApplied] = useState(() => ({ warehouseId: '', ...dailyDefaults() }));
  const report = useReport<DailySnapshot[]>(
    warehouseRequest('inventoryDayList', undefined, {
      fromDate: applied.fromDate,
      toDate: applied.toDate,
      pageSize: 200,
      ...(applied.warehouseId ? { warehouseId: applied.warehouseId } : {}),
    }),
    (answer) => listItems<DailySnapshot>(answer),
    [],
    'load failed: {{status}}',
  );
  // The dates apply on "Query" or "Refresh"; the same request again still reloads.
  const apply = () => {
    const next = { ...applied, ...dates };
    if (JSON.stringify(next) === JSON.stringify(applied)) report.reload();
    else setApplied(next);
  };

  const columns: TableColumn<DailySnapshot>[] = [
    {
      key: 'snapshotDate',
      label: text('dailyInventory.col.date', 'Snapshot date'),
      render: (r) => (r.snapshotDate ?? '').slice(0, 10) || '-',
    },
    {
      key: 'skuId',
      label: text('dailyInventory.col.sku', 'SKU'),
      render: (r) => r.skuCode || (r.skuId ?? '').slice(0, 12) || '-',
    },
    {
      key: 'warehouseId',
      label: text('dailyInventory.col.warehouse', 'Warehouse'),
      render: (r) => r.warehouseName || (r.warehouseId ?? '').slice(0, 8) || '-',
    },
    {
      key: 'openingQty',
      label: text('dailyInventory.col.opening', 'Opening'),
      align: 'right',
      render: (r) => qty(r.openingQty),
    },
    {
      key: 'inQty',
      label: text('dailyInventory.col.in', 'Inbound'),
      align: 'right',
      render: (r) => <Typography.Text type="success">+{qty(r.inQty)}</Typography.Text>,
    },
    {
      key: 'outQty',
      label: text('dailyInventory.col.out', 'Outbound'),
      align: 'right',
      render: (r) => <Typography.Text type="danger">-{qty(r.outQty)}</Typography.Text>,
    },
    {
      key: 'closingQty',
      label: text('dailyInventory.col.closing', 'Closing'),
      align: 'right',
      render: (r) => bold(qty(r.closingQty)),
    },
    {
      key: 'inventoryValue',
      label: text('dailyInventory.col.value', 'Inventory value'),
      align: 'right',
      render: (r) => (typeof r.inventoryValue === 'number' ? money(r.inventoryValue) : '-'),
    },
  ];

  return (
    <ReportScreen<DailySnapshot>
      title={text('dailyInventory.title', 'Daily Inventory')}
      onRefresh={apply}
      filters={
        <>
          <WarehouseFilter
            value={applied.warehouseId}
            onChange={(id) => setApplied((a) => ({ ...a, warehouseId: id }))}
          />
          <Input
            type="date"
            aria-label={text('dailyInventory.from', 'From')}
            addonBefore={text('dailyInventory.from', 'From')}
            value={dates.fromDate}
            onChange={(e) => setDates((d) => ({ ...d, fromDate: e.target.value }))}
            style={{ width: 230 }}
          />
          <Input
            type="date"
            aria-label={text('dailyInventory.to', 'To')}
            addonBefore={text('dailyInventory.to', 'To')}
            value={dates.toDate}
            onChange={(e) => setDates((d) => ({ ...d, toDate: e.target.value }))}
            style={{ width: 230 }}
          />
          <Button type="primary" onClick={apply}>
            {text('dailyInventory.query', 'Query')}
          </Button>
        </>
      }
      loading={report.loading}
      error={report.error}
      rows={report.data}
      columns={columns}
      rowKey={(r) => r.id ?? `${r.snapshotDate}|${r.warehouseId}|${r.skuId}`}
      empty={text('dailyInventory.empty', 'No daily inventory snapshot')}
    />
  );
}
