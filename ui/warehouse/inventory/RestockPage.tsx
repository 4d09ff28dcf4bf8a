// Restock hints from the service, searched by SKU or ASIN in the list itself.
import { useState } from 'react';
import { Button, Tag } from 'antd';
import type { TableColumn } from '../../shell/blocks';
import { useOpenTab } from '../../shell/nav';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { bold, qty, numColumn } from './cells';
import { ReportScreen, dataRows, useReport } from './report';
import { matchSkuOrAsin } from './rules';
import { SkuSearch } from './SkuSearch';

export interface RestockHint {
  sku?: string;
  asin?: string;
  currentStock?: number;
  threshold?: number;
  suggestedQty?: number;
  urgency?: string;
}

const URGENCY_COLORS: Record<string, string> = { high: 'error', medium: 'warning' };

export default function RestockPage() {
  const text = useWarehouseText();
  const openTab = useOpenTab();
  const [search, setSearch] = useState('');
  const report = useReport<RestockHint[]>(
    warehouseRequest('inventoryRestock'),
    dataRows,
    [],
    'load failed: {{status}}',
  );
  const rows = matchSkuOrAsin(report.data, search);
  const columns: TableColumn<RestockHint>[] = [
    { key: 'sku', label: text('restock.col.sku', 'SKU'), render: (r) => r.sku || '-' },
    { key: 'asin', label: text('restock.col.asin', 'ASIN'), render: (r) => r.asin || '-' },
    numColumn('currentStock', text('restock.col.current', '当前库存')),
    numColumn('threshold', text('restock.col.threshold', '阈值')),
    {
      key: 'suggestedQty',
      label: text('restock.col.suggested', '建议补货'),
      align: 'right',
      render: (r) => bold(qty(r.suggestedQty)),
    },
    {
      key: 'urgency',
      label: text('restock.col.urgency', '紧急度'),
      render: (r) => <Tag color={URGENCY_COLORS[r.urgency ?? ''] ?? 'default'}>{r.urgency}</Tag>,
    },
  ];
  return (
    <ReportScreen<RestockHint>
      title={text('restock.title', '补货建议')}
      onRefresh={report.reload}
      actions={
        <Button onClick={() => openTab('/replenishment')}>
          {text('restock.gotoReplenishment', '销量预测精准补货')}
        </Button>
      }
      filters={
        <SkuSearch
          value={search}
          onChange={setSearch}
          placeholder={text('restock.searchPlaceholder', '按 SKU / ASIN 搜索')}
          count={text('restock.total', '共 {{n}} 条', { n: rows.length })}
        />
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={columns}
      rowKey={(r) => `${r.sku}|${r.asin}`}
      empty={text('restock.empty', '暂无补货建议')}
    />
  );
}
