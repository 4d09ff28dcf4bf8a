// "/shipv2/overview": the RFQ counters and the latest batches.
import { Card, Flex, Statistic } from 'antd';
import {
  CheckCircleOutlined,
  ClockCircleOutlined,
  DollarOutlined,
  InboxOutlined,
  TeamOutlined,
} from '@ant-design/icons';
import type { ReactNode } from 'react';
import { ListBlock, formatDateTime, type TableColumn } from '../../shell/blocks';
import { useShipText, type ShipText } from '../common';
import { OrderStatus, loadFailedText, weightCell } from './cells';
import type { RfqOrder } from './model';
import { rfqRequest } from './requests';

type Stats = Partial<
  Record<'openOrders' | 'quotedOrders' | 'confirmedOrders' | 'pendingShipments' | 'supplierCount', number>
>;

const statsOf = (answer: unknown): Stats => (answer as { stats?: Stats } | null)?.stats ?? {};
const recentOf = (answer: unknown): RfqOrder[] => {
  const rows = (answer as { recentOrders?: unknown } | null)?.recentOrders;
  return Array.isArray(rows) ? (rows as RfqOrder[]) : [];
};

function Tiles({ stats, text }: { stats: Stats; text: ShipText }) {
  const tiles: [keyof Stats, string, ReactNode][] = [
    [
      'openOrders',
      text('rfqOverview.openOrders', 'In Progress'),
      <ClockCircleOutlined style={{ color: 'var(--ant-color-text-secondary)' }} />,
    ],
    [
      'quotedOrders',
      text('rfqOverview.quotedOrders', 'Quoted'),
      <DollarOutlined style={{ color: 'var(--ant-color-warning)' }} />,
    ],
    [
      'confirmedOrders',
      text('rfqOverview.confirmedOrders', 'Confirmed'),
      <CheckCircleOutlined style={{ color: 'var(--ant-color-success)' }} />,
    ],
    [
      'pendingShipments',
      text('rfqOverview.pendingShipments', 'Pending Shipments'),
      <InboxOutlined style={{ color: 'var(--ant-color-primary)' }} />,
    ],
    [
      'supplierCount',
      text('rfqOverview.supplierCount', 'Suppliers'),
      <TeamOutlined style={{ color: '#722ed1' }} />,
    ],
  ];
  return (
    <Flex gap={12} wrap style={{ width: '100%' }}>
      {tiles.map(([key, label, icon]) => (
        <Card key={key} size="small" style={{ flex: 1, minWidth: 150 }} data-testid={`rfq-tile-${key}`}>
          <Statistic title={label} prefix={icon} value={stats[key] ?? 0} />
        </Card>
      ))}
    </Flex>
  );
}

export default function RfqOverviewPage() {
  const text = useShipText();
  const columns: TableColumn<RfqOrder>[] = [
    { key: 'orderNo', label: text('rfqOverview.col.orderNo', 'Batch No.') },
    {
      key: 'status',
      label: text('rfqOverview.col.status', 'Status'),
      render: (o) => <OrderStatus status={o.status} text={text} />,
    },
    {
      key: 'weight',
      label: text('rfqOverview.col.weight', 'Weight (kg)'),
      align: 'right',
      render: (o) => weightCell(o.weight),
    },
    {
      key: 'createdAt',
      label: text('rfqOverview.col.createdAt', 'Created At'),
      render: (o) => formatDateTime(o.createdAt, { missing: '-' }),
    },
  ];
  return (
    <ListBlock<RfqOrder>
      testId="rfq-overview"
      title={text('rfqOverview.title', 'RFQ Overview')}
      name="rfq-overview"
      request={rfqRequest('overview')}
      read={recentOf}
      paging={{ mode: 'none' }}
      columns={columns}
      summary={(_, answer) => (
        <Flex vertical gap={12} style={{ width: '100%' }}>
          <Tiles stats={statsOf(answer)} text={text} />
          <strong>{text('rfqOverview.recent', 'Recent RFQ Batches')}</strong>
        </Flex>
      )}
      texts={{
        empty: text('rfqOverview.empty', 'No RFQ batches yet'),
        refresh: text('rfqOverview.refresh', 'Refresh'),
        loadFailed: loadFailedText(text),
      }}
    />
  );
}
