// Replenish dashboard: SKUs whose available quantity has reached the reorder point.
import { Card, Flex, Statistic, Tag } from 'antd';
import type { TableColumn } from '../../shell/blocks';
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

const COLUMNS: TableColumn<ReplenishRow>[] = [
  {
    key: 'urgent',
    label: '状态',
    render: (r) => (r.urgent ? <Tag color="error">缺货</Tag> : <Tag color="warning">低库存</Tag>),
  },
  { key: 'warehouseName', label: '仓库', render: warehouseCell },
  { key: 'skuCode', label: 'SKU', render: (r) => r.skuCode || (r.skuId ?? '').slice(0, 8) || '—' },
  { key: 'skuName', label: '名称', render: (r) => r.skuName || '—' },
  { key: 'available', label: '可用', align: 'right', render: (r) => bold(qty(r.available)) },
  { key: 'inbound', label: '在途', align: 'right', render: (r) => qty(r.inbound) },
  { key: 'onHand', label: '库存总数', align: 'right', render: (r) => qty(r.onHand) },
  { key: 'safetyStock', label: '安全库存', align: 'right', render: (r) => qty(r.safetyStock) },
  { key: 'reorderPoint', label: '补货点', align: 'right', render: (r) => qty(r.reorderPoint) },
  {
    key: 'gap',
    label: '缺口',
    align: 'right',
    render: (r) => <strong style={{ color: 'var(--ant-color-error, #ff4d4f)' }}>{qty(r.gap)}</strong>,
  },
  { key: 'reorderQuantity', label: '建议补货量', align: 'right', render: (r) => qty(r.reorderQuantity) },
];

export default function ReplenishDashboardPage() {
  const report = useReport(
    warehouseRequest('inventoryReplenish'),
    readDashboard,
    { rows: [], summary: {} },
    '加载失败: {{status}}',
  );
  const { rows, summary } = report.data;
  const card = (title: string, value: number | undefined, color?: string) => (
    <Card size="small" style={{ minWidth: 180 }}>
      <Statistic title={title} value={value ?? 0} styles={{ content: color ? { color } : undefined }} />
    </Card>
  );
  return (
    <ReportScreen<ReplenishRow>
      title="补货看板"
      description="可用数 ≤ 补货点 的 SKU(需先为 SKU 配置补货点)。缺口 = 补货点 − 可用数。"
      refreshText="刷新"
      onRefresh={report.reload}
      summary={
        <Flex wrap gap={12}>
          {card('缺货(可用=0)', summary.outOfStock, '#cf1322')}
          {card('低库存(低于补货点)', summary.lowStock, '#d48806')}
          {card('需关注合计', summary.total)}
        </Flex>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={COLUMNS}
      rowKey={(r) => `${r.warehouseId}|${r.skuId}`}
      empty="暂无低库存 SKU(需先配置补货点)。"
    />
  );
}
