// FBA shipment dashboard: the first-leg figures, the counts by status and the shipments on the way.
import { Card, Flex, Statistic, Tag, Typography } from 'antd';
import {
  ListBlock,
  formatAmount,
  formatLocalDate,
  formatQuantity,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText, type ShipText } from '../common';
import { shipRequest } from '../requests';
import { shipStatusLabel, type FbaShipment } from './plans';

interface Summary {
  planTotal?: number;
  shipmentTotal?: number;
  inTransitCount?: number;
  deliveredCount?: number;
  totalBoxes?: number;
  totalQuantity?: number;
  planByStatus?: Record<string, number>;
  shipmentByStatus?: Record<string, number>;
  totalCost?: number;
}

function summaryOf(answer: unknown): Summary {
  const s = (answer as { summary?: unknown } | null)?.summary;
  return s && typeof s === 'object' ? (s as Summary) : {};
}

function readInTransit(answer: unknown): FbaShipment[] {
  const rows = (answer as { inTransit?: unknown } | null)?.inTransit;
  return Array.isArray(rows) ? (rows as FbaShipment[]) : [];
}

function Tiles({ summary, text }: { summary: Summary; text: ShipText }) {
  const tiles: [string, string, number | undefined, string?][] = [
    ['planTotal', text('fbaDashboard.tile.plans', '头程计划'), summary.planTotal],
    ['shipmentTotal', text('fbaDashboard.tile.shipments', '货件总数'), summary.shipmentTotal],
    [
      'inTransitCount',
      text('fbaDashboard.tile.inTransit', '在途货件'),
      summary.inTransitCount,
      'var(--ant-color-primary)',
    ],
    [
      'deliveredCount',
      text('fbaDashboard.tile.delivered', '已签收'),
      summary.deliveredCount,
      'var(--ant-color-success-text)',
    ],
    ['totalBoxes', text('fbaDashboard.tile.boxes', '总箱数'), summary.totalBoxes],
    ['totalQuantity', text('fbaDashboard.tile.quantity', '总数量'), summary.totalQuantity],
  ];
  return (
    <Flex wrap gap={12} style={{ width: '100%' }}>
      {tiles.map(([key, label, value, colour]) => (
        <Card key={key} size="small" style={{ minWidth: 150, flex: 1 }} data-testid={`fba-tile-${key}`}>
          <Statistic
            title={label}
            value={formatQuantity(value ?? 0)}
            styles={{ content: colour ? { color: colour } : undefined }}
          />
        </Card>
      ))}
    </Flex>
  );
}

function StatusChips({ summary, text }: { summary: Summary; text: ShipText }) {
  const plan = Object.entries(summary.planByStatus ?? {});
  const ship = Object.entries(summary.shipmentByStatus ?? {});
  const cost = Number(summary.totalCost ?? 0);
  return (
    <Flex wrap gap={6} align="center" data-testid="fba-status-chips">
      {plan.map(([status, n]) => (
        <Tag key={`p-${status}`} color="blue">
          {text('fbaDashboard.planChip', '计划·{{label}}: {{count}}', {
            label: shipStatusLabel(text, status),
            count: n,
          })}
        </Tag>
      ))}
      {ship.map(([status, n]) => (
        <Tag key={`s-${status}`} color="purple">
          {text('fbaDashboard.shipChip', '货件·{{label}}: {{count}}', {
            label: shipStatusLabel(text, status),
            count: n,
          })}
        </Tag>
      ))}
      {cost > 0 && (
        <Typography.Text>
          {text('fbaDashboard.totalCost', '头程总成本')} <strong>{formatAmount(cost)}</strong>
        </Typography.Text>
      )}
    </Flex>
  );
}

export default function FbaDashboardPage() {
  const text = useShipText();
  const missing = (v: unknown) => (v == null || v === '' ? '—' : String(v));
  const col = (key: string, zh: string) => text(`fbaDashboard.col.${key}`, zh);
  const columns: TableColumn<FbaShipment>[] = [
    { key: 'shipmentName', label: col('shipment', '货件'), render: (s) => missing(s.shipmentName) },
    {
      key: 'amazonShipmentId',
      label: col('amazonShipmentId', '亚马逊货件号'),
      render: (s) => missing(s.amazonShipmentId),
    },
    { key: 'trackingNumber', label: col('tracking', '跟踪号'), render: (s) => missing(s.trackingNumber) },
    {
      key: 'shipStatus',
      label: col('status', '状态'),
      render: (s) => (s.shipStatus ? <Tag color="blue">{shipStatusLabel(text, s.shipStatus)}</Tag> : '—'),
    },
    { key: 'shipMethod', label: col('method', '运输方式'), render: (s) => missing(s.shipMethod) },
    {
      key: 'totalBoxCount',
      label: col('boxes', '箱数'),
      align: 'right',
      render: (s) => formatQuantity(s.totalBoxCount),
    },
    {
      key: 'totalQuantity',
      label: col('quantity', '数量'),
      align: 'right',
      render: (s) => formatQuantity(s.totalQuantity),
    },
    { key: 'shippedAt', label: col('shippedAt', '已发时间'), render: (s) => formatLocalDate(s.shippedAt) },
    {
      key: 'expectedArrival',
      label: col('eta', '预计到仓'),
      render: (s) => formatLocalDate(s.expectedArrival),
    },
  ];
  return (
    <ListBlock<FbaShipment>
      testId="fba-dashboard"
      title={text('fbaDashboard.title', 'FBA 货件看板')}
      description={text(
        'fbaDashboard.description',
        'FBA 头程总览:计划 / 货件 / 箱数 / 数量 / 成本,与在途货件跟踪。',
      )}
      name="fba-dashboard"
      request={shipRequest('fbaDashboard')}
      read={readInTransit}
      paging={{ mode: 'none' }}
      columns={columns}
      summary={(_, answer) => (
        <Flex vertical gap={12} style={{ width: '100%' }}>
          <Tiles summary={summaryOf(answer)} text={text} />
          <StatusChips summary={summaryOf(answer)} text={text} />
        </Flex>
      )}
      texts={{
        empty: text('fbaDashboard.empty', '暂无在途货件。'),
        loadFailed: `${text('fbaDashboard.loadFailed', '加载失败')}: {{status}} {{body}}`,
      }}
    />
  );
}
