// Stock age: days since the last receipt per warehouse and SKU, long age (> 90 days) counted.
import { useState } from 'react';
import { Tag, Typography } from 'antd';
import { formatDateTime, type TableColumn } from '../../shell/blocks';
import { warehouseRequest } from '../requests';
import { WarehouseFilter, bold, money, qty, warehouseCell } from './cells';
import { ReportScreen, dataRows, useReport } from './report';
import { ageTone, isLongAge, sumOf } from './rules';

export interface StockAgeRow {
  warehouseId?: string;
  warehouseName?: string;
  skuId?: string;
  skuCode?: string;
  skuName?: string;
  onHand?: number;
  quantity?: number;
  lastInAt?: string | null;
  ageDays?: number | null;
  unitCost?: number | null;
  inventoryValue?: number | null;
}

export function AgeChip({ days }: { days: unknown }) {
  if (typeof days !== 'number') return <>—</>;
  return (
    <Tag color={ageTone(days)} data-age-tone={ageTone(days)}>
      {days} 天
    </Tag>
  );
}

const COLUMNS: TableColumn<StockAgeRow>[] = [
  { key: 'warehouseName', label: '仓库', render: warehouseCell },
  { key: 'skuCode', label: 'SKU', render: (r) => r.skuCode || (r.skuId ?? '').slice(0, 8) || '—' },
  { key: 'skuName', label: '名称', render: (r) => r.skuName || '—' },
  { key: 'onHand', label: '库存总数', align: 'right', render: (r) => bold(qty(r.onHand)) },
  { key: 'quantity', label: '可用', align: 'right', render: (r) => qty(r.quantity) },
  {
    key: 'lastInAt',
    label: '最近入库',
    render: (r) => (r.lastInAt ? formatDateTime(r.lastInAt) : '从未入库'),
  },
  { key: 'ageDays', label: '库龄', render: (r) => <AgeChip days={r.ageDays} /> },
  { key: 'unitCost', label: '单位成本', align: 'right', render: (r) => money(r.unitCost) },
  { key: 'inventoryValue', label: '库存货值', align: 'right', render: (r) => money(r.inventoryValue) },
];

export default function StockAgePage() {
  const [warehouseId, setWarehouseId] = useState('');
  const report = useReport<StockAgeRow[]>(
    warehouseRequest('inventoryStockAge', undefined, { warehouseId }),
    dataRows,
    [],
    '加载失败: {{status}}',
  );
  const rows = report.data;
  const longAge = rows.filter((r) => isLongAge(r.ageDays));
  return (
    <ReportScreen<StockAgeRow>
      title="库龄报表"
      description="按最近一次入库距今停留天数评估积压风险:>90 天视为长库龄,建议优先处理。"
      refreshText="刷新"
      onRefresh={report.reload}
      filters={<WarehouseFilter value={warehouseId} onChange={setWarehouseId} />}
      summary={
        <Typography.Text>
          共 {rows.length} 个在库 SKU · 长库龄(&gt;90天) {longAge.length} · 积压货值{' '}
          {money(sumOf(longAge, 'inventoryValue'))}
        </Typography.Text>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={COLUMNS}
      rowKey={(r) => `${r.warehouseId}|${r.skuId}`}
      empty="暂无在库库存,无法计算库龄。"
    />
  );
}
