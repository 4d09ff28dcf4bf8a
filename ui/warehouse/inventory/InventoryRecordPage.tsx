// Inventory records: one row per ledger change, 20 a page.
import { useState } from 'react';
import { Button, Flex, Input, Select, Tag, Typography } from 'antd';
import { ProductPicker, formatDateTime, listItems, type TableColumn } from '../../shell/blocks';
import { useWarehouseText, type WarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { WarehouseFilter, bold, qty, warehouseCell } from './cells';
import { ReportScreen, useReport } from './report';
import { CHANGE_TYPE_TONES, changeDisplay, pageCount } from './rules';

export interface InventoryRecord {
  id?: string;
  createdAt?: string;
  warehouseId?: string;
  warehouseName?: string;
  skuId?: string;
  sku?: string;
  skuName?: string;
  changeType?: string;
  changeQty?: number;
  beforeQty?: number;
  afterQty?: number;
  sourceNo?: string;
  operatorName?: string;
}

const PAGE_SIZE = 20;

export const CHANGE_TYPES = [
  ['inbound', 'Inbound'],
  ['outbound', 'Outbound'],
  ['transfer_in', 'Transfer In'],
  ['transfer_out', 'Transfer Out'],
  ['taking_gain', 'Stocktake Gain'],
  ['taking_loss', 'Stocktake Loss'],
  ['adjust', 'Adjustment'],
  ['lock', 'Lock'],
  ['unlock', 'Unlock'],
] as const;
/** The select offers the first seven (lock and unlock are shown, not filtered on). */
const FILTER_TYPES = CHANGE_TYPES.slice(0, 7);

function typeLabel(text: WarehouseText, type: string | undefined): string {
  const known = CHANGE_TYPES.find(([value]) => value === type);
  return known ? text(`inventoryRecord.changeType.${known[0]}`, known[1]) : (type ?? '');
}

function readRecords(answer: unknown): { rows: InventoryRecord[]; total: number } {
  const rows = listItems<InventoryRecord>(answer);
  const total = (answer as { total?: unknown } | null)?.total;
  return { rows, total: !Array.isArray(answer) && typeof total === 'number' ? total : rows.length };
}

export default function InventoryRecordPage() {
  const text = useWarehouseText();
  const [filters, setFilters] = useState({ warehouseId: '', skuId: '', changeType: '' });
  const [search, setSearch] = useState('');
  const [applied, setApplied] = useState({ search: '', page: 1 });
  const report = useReport(
    warehouseRequest('inventoryRecordList', undefined, {
      page: applied.page,
      pageSize: PAGE_SIZE,
      ...Object.fromEntries(Object.entries(filters).filter(([, v]) => v)),
      ...(applied.search ? { search: applied.search } : {}),
    }),
    readRecords,
    { rows: [], total: 0 },
    'load failed: {{status}}',
  );
  const { rows, total } = report.data;
  const pages = pageCount(total, PAGE_SIZE);

  const setFilter = (patch: Partial<typeof filters>) => {
    setFilters((f) => ({ ...f, ...patch }));
    setApplied((a) => ({ ...a, page: 1 }));
  };
  const query = () => {
    const next = { search: search.trim(), page: 1 };
    if (JSON.stringify(next) === JSON.stringify(applied)) report.reload();
    else setApplied(next);
  };

  const columns: TableColumn<InventoryRecord>[] = [
    {
      key: 'createdAt',
      label: text('inventoryRecord.col.time', 'Time'),
      render: (r) => formatDateTime(r.createdAt),
    },
    {
      key: 'warehouseName',
      label: text('inventoryRecord.col.warehouse', 'Warehouse'),
      render: warehouseCell,
    },
    {
      key: 'sku',
      label: text('inventoryRecord.col.sku', 'SKU'),
      render: (r) => (
        <span>
          <code>{r.sku || (r.skuId ?? '').slice(0, 8)}</code>{' '}
          <Typography.Text type="secondary">{r.skuName}</Typography.Text>
        </span>
      ),
    },
    {
      key: 'changeType',
      label: text('inventoryRecord.col.type', 'Type'),
      render: (r) => <Tag color={CHANGE_TYPE_TONES[r.changeType ?? '']}>{typeLabel(text, r.changeType)}</Tag>,
    },
    {
      key: 'changeQty',
      label: text('inventoryRecord.col.change', 'Change'),
      align: 'right',
      render: (r) => {
        const shown = changeDisplay(r.changeQty);
        return (
          <Typography.Text type={shown.tone === 'error' ? 'danger' : 'success'} data-tone={shown.tone}>
            {shown.text}
          </Typography.Text>
        );
      },
    },
    {
      key: 'beforeQty',
      label: text('inventoryRecord.col.before', 'Before'),
      align: 'right',
      render: (r) => qty(r.beforeQty),
    },
    {
      key: 'afterQty',
      label: text('inventoryRecord.col.after', 'After'),
      align: 'right',
      render: (r) => bold(qty(r.afterQty)),
    },
    {
      key: 'sourceNo',
      label: text('inventoryRecord.col.sourceNo', 'Source No.'),
      render: (r) => r.sourceNo || '-',
    },
    {
      key: 'operatorName',
      label: text('inventoryRecord.col.operator', 'Operator'),
      render: (r) => r.operatorName || '-',
    },
  ];

  const goTo = (page: number) => setApplied((a) => ({ ...a, page }));
  return (
    <ReportScreen<InventoryRecord>
      title={text('inventoryRecord.title', 'Inventory Records')}
      onRefresh={report.reload}
      filters={
        <>
          <WarehouseFilter value={filters.warehouseId} onChange={(id) => setFilter({ warehouseId: id })} />
          <ProductPicker
            label={false}
            value={filters.skuId || null}
            onChange={(id) => setFilter({ skuId: id ?? '' })}
            style={{ width: 240 }}
          />
          <Select
            allowClear
            aria-label={text('inventoryRecord.changeType.label', 'Change Type')}
            placeholder={text('inventoryRecord.changeType.label', 'Change Type')}
            value={filters.changeType || undefined}
            onChange={(value?: string) => setFilter({ changeType: value ?? '' })}
            options={FILTER_TYPES.map(([value]) => ({ value, label: typeLabel(text, value) }))}
            style={{ width: 170 }}
          />
          <Input
            aria-label={text('inventoryRecord.searchPlaceholder', 'Search source order no.')}
            placeholder={text('inventoryRecord.searchPlaceholder', 'Search source order no.')}
            value={search}
            onChange={(e) => setSearch(e.target.value)}
            onPressEnter={query}
            style={{ width: 220 }}
          />
          <Button type="primary" onClick={query}>
            {text('inventoryRecord.query', 'Query')}
          </Button>
        </>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={columns}
      rowKey={(r) => r.id ?? `${r.createdAt}|${r.warehouseId}|${r.skuId}`}
      empty={text('inventoryRecord.empty', 'No records')}
      footer={
        <Flex gap={12} align="center" justify="flex-end" style={{ marginTop: 12 }}>
          <span>{text('inventoryRecord.total', '{{count}} total', { count: total })}</span>
          <Button disabled={applied.page <= 1} onClick={() => goTo(applied.page - 1)}>
            {text('inventoryRecord.prev', 'Previous')}
          </Button>
          <span>
            {applied.page} / {pages}
          </span>
          <Button disabled={applied.page >= pages} onClick={() => goTo(applied.page + 1)}>
            {text('inventoryRecord.next', 'Next')}
          </Button>
        </Flex>
      }
    />
  );
}
