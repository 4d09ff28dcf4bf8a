// Stock age: days since the last receipt per warehouse and SKU, long age (> 90 days) counted.
import { useMemo, useState } from 'react';
import { Tag, Typography } from 'antd';
import { formatDateTime, type TableColumn } from '../../shell/blocks';
import { useWarehouseText, type WarehouseText } from '../common';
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
  const text = useWarehouseText();
  if (typeof days !== 'number') return <>—</>;
  return (
    <Tag color={ageTone(days)} data-age-tone={ageTone(days)}>
      {text('stockAge.days', '{{n}} 天', { n: days })}
    </Tag>
  );
}

function columns(text: WarehouseText): TableColumn<StockAgeRow>[] {
  const col = (key: string, zh: string) => text(`stockAge.col.${key}`, zh);
  return [
    { key: 'warehouseName', label: col('warehouse', '仓库'), render: warehouseCell },
    {
      key: 'skuCode',
      label: col('sku', 'SKU'),
      render: (r) => r.skuCode || (r.skuId ?? '').slice(0, 8) || '—',
    },
    { key: 'skuName', label: col('name', '名称'), render: (r) => r.skuName || '—' },
    { key: 'onHand', label: col('onHand', '库存总数'), align: 'right', render: (r) => bold(qty(r.onHand)) },
    { key: 'quantity', label: col('available', '可用'), align: 'right', render: (r) => qty(r.quantity) },
    {
      key: 'lastInAt',
      label: col('lastInAt', '最近入库'),
      render: (r) => (r.lastInAt ? formatDateTime(r.lastInAt) : text('stockAge.neverIn', '从未入库')),
    },
    { key: 'ageDays', label: col('ageDays', '库龄'), render: (r) => <AgeChip days={r.ageDays} /> },
    { key: 'unitCost', label: col('unitCost', '单位成本'), align: 'right', render: (r) => money(r.unitCost) },
    {
      key: 'inventoryValue',
      label: col('inventoryValue', '库存货值'),
      align: 'right',
      render: (r) => money(r.inventoryValue),
    },
  ];
}

export default function StockAgePage() {
  const text = useWarehouseText();
  const cols = useMemo(() => columns(text), [text]);
  const [warehouseId, setWarehouseId] = useState('');
  const report = useReport<StockAgeRow[]>(
    warehouseRequest('inventoryStockAge', undefined, { warehouseId }),
    dataRows,
    [],
    `${text('common.loadFailed', '加载失败')}: {{status}} {{body}}`,
  );
  const rows = report.data;
  const longAge = rows.filter((r) => isLongAge(r.ageDays));
  return (
    <ReportScreen<StockAgeRow>
      title={text('stockAge.title', '库龄报表')}
      description={text(
        'stockAge.description',
        '按最近一次入库距今停留天数评估积压风险:>90 天视为长库龄,建议优先处理。',
      )}
      refreshText={text('common.refresh', '刷新')}
      onRefresh={report.reload}
      filters={<WarehouseFilter value={warehouseId} onChange={setWarehouseId} />}
      summary={
        <Typography.Text>
          {text('stockAge.summaryCount', '共 {{n}} 个在库 SKU', { n: rows.length })}
          {' · '}
          {text('stockAge.summaryLong', '长库龄(>90天) {{n}}', { n: longAge.length })}
          {' · '}
          {text('stockAge.summaryValue', '积压货值 {{value}}', {
            value: money(sumOf(longAge, 'inventoryValue')),
          })}
        </Typography.Text>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={cols}
      rowKey={(r) => `${r.warehouseId}|${r.skuId}`}
      empty={text('stockAge.empty', '暂无在库库存,无法计算库龄。')}
    />
  );
}
