// Replenish dashboard: SKUs whose available quantity has reached the reorder point.
import { Card, Flex, Statistic, Tag } from 'antd';
import { useMemo } from 'react';
import type { TableColumn } from '../../shell/blocks';
import { useWarehouseText, type WarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { bold, qty, warehouseCell } from './cells';
import { ReportScreen, useReport } from './report';

export interface ReplenishRow {
  urgent?: boolean;
  warehouseId?: string;
  warehouseName?: string;
  skuId?: string;
  skuCode?: string;
  skuName?: string;
  available?: number;
  inbound?: number;
  onHand?: number;
  safetyStock?: number | null;
  reorderPoint?: number;
  gap?: number;
  reorderQuantity?: number;
}

interface Summary {
  outOfStock?: number;
  lowStock?: number;
  total?: number;
}

function readDashboard(answer: unknown): { rows: ReplenishRow[]; summary: Summary } {
  const a = (answer ?? {}) as { data?: unknown; summary?: unknown };
  return {
    rows: Array.isArray(a.data) ? (a.data as ReplenishRow[]) : [],
    summary: a.summary && typeof a.summary === 'object' ? (a.summary as Summary) : {},
  };
}

function columns(text: WarehouseText): TableColumn<ReplenishRow>[] {
  const col = (key: string, zh: string) => text(`replenish.col.${key}`, zh);
  return [
    {
      key: 'urgent',
      label: col('status', '状态'),
      render: (r) =>
        r.urgent ? (
          <Tag color="error">{text('replenish.urgent', '缺货')}</Tag>
        ) : (
          <Tag color="warning">{text('replenish.low', '低库存')}</Tag>
        ),
    },
    { key: 'warehouseName', label: col('warehouse', '仓库'), render: warehouseCell },
    {
      key: 'skuCode',
      label: col('sku', 'SKU'),
      render: (r) => r.skuCode || (r.skuId ?? '').slice(0, 8) || '—',
    },
    { key: 'skuName', label: col('name', '名称'), render: (r) => r.skuName || '—' },
    {
      key: 'available',
      label: col('available', '可用'),
      align: 'right',
      render: (r) => bold(qty(r.available)),
    },
    { key: 'inbound', label: col('inbound', '在途'), align: 'right', render: (r) => qty(r.inbound) },
    { key: 'onHand', label: col('onHand', '库存总数'), align: 'right', render: (r) => qty(r.onHand) },
    {
      key: 'safetyStock',
      label: col('safetyStock', '安全库存'),
      align: 'right',
      render: (r) => qty(r.safetyStock),
    },
    {
      key: 'reorderPoint',
      label: col('reorderPoint', '补货点'),
      align: 'right',
      render: (r) => qty(r.reorderPoint),
    },
    {
      key: 'gap',
      label: col('gap', '缺口'),
      align: 'right',
      render: (r) => <strong style={{ color: 'var(--ant-color-error-text, #ff4d4f)' }}>{qty(r.gap)}</strong>,
    },
    {
      key: 'reorderQuantity',
      label: col('reorderQuantity', '建议补货量'),
      align: 'right',
      render: (r) => qty(r.reorderQuantity),
    },
  ];
}

export default function ReplenishDashboardPage() {
  const text = useWarehouseText();
  const cols = useMemo(() => columns(text), [text]);
  const report = useReport(
    warehouseRequest('inventoryReplenish'),
    readDashboard,
    { rows: [], summary: {} },
    `${text('common.loadFailed', '加载失败')}: {{status}} {{body}}`,
  );
  const { rows, summary } = report.data;
  const card = (title: string, value: number | undefined, color?: string) => (
    <Card size="small" style={{ minWidth: 180 }}>
      <Statistic title={title} value={value ?? 0} styles={{ content: color ? { color } : undefined }} />
    </Card>
  );
  return (
    <ReportScreen<ReplenishRow>
      title={text('replenish.title', '补货看板')}
      description={text(
        'replenish.description',
        '可用数 ≤ 补货点 的 SKU(需先为 SKU 配置补货点)。缺口 = 补货点 − 可用数。',
      )}
      refreshText={text('common.refresh', '刷新')}
      onRefresh={report.reload}
      summary={
        <Flex wrap gap={12}>
          {card(text('replenish.outOfStock', '缺货(可用=0)'), summary.outOfStock, '#cf1322')}
          {card(text('replenish.lowStock', '低库存(低于补货点)'), summary.lowStock, '#d48806')}
          {card(text('replenish.total', '需关注合计'), summary.total)}
        </Flex>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={cols}
      rowKey={(r) => `${r.warehouseId}|${r.skuId}`}
      empty={text('replenish.empty', '暂无低库存 SKU(需先配置补货点)。')}
    />
  );
}
