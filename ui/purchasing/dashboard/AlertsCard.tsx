import { Card, Col, List, Row, Typography, theme } from 'antd';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { formatCount, formatYuan } from './figures';
import type { Overview } from './overview';

const MONO = { fontFamily: 'ui-monospace, SFMono-Regular, Menlo, Consolas, monospace' };

/** Low stock, purchase orders and shipments waiting. */
export function AlertsCard({ alerts }: { alerts: Overview['alerts'] }) {
  const { t } = useTranslation('vezade-dashboard');
  return (
    <Card title={t('alerts.title', 'Alerts')} style={{ height: '100%' }}>
      <Row gutter={[16, 16]}>
        <AlertList
          id="lowStock"
          title={t('alerts.lowStock', 'Low / Out of Stock')}
          rows={(alerts?.lowStock ?? []).map((a, i) => ({
            key: `${a.sku}-${i}`,
            left: <span style={MONO}>{a.sku}</span>,
            right: `${t('alerts.available', 'Available')} ${formatCount(a.currentStock)} / ${t('alerts.threshold', 'Threshold')} ${formatCount(a.threshold)}`,
          }))}
        />
        <AlertList
          id="pendingPo"
          title={t('alerts.pendingPo', 'Purchase Orders Pending')}
          rows={(alerts?.pendingPo ?? []).map((a, i) => ({
            key: `${a.id}-${i}`,
            left: a.supplierName ? `${a.orderNo} · ${a.supplierName}` : a.orderNo,
            right: formatYuan(a.totalAmount),
          }))}
        />
        <AlertList
          id="pendingShip"
          title={t('alerts.pendingShip', 'Shipments Pending')}
          rows={(alerts?.pendingShip ?? []).map((a, i) => ({
            key: `${a.id}-${i}`,
            left: <span style={MONO}>{a.shipNo}</span>,
            right: String(a.createdAt ?? '').slice(0, 10),
          }))}
        />
      </Row>
    </Card>
  );
}

interface AlertRow {
  key: string;
  left: ReactNode;
  right: ReactNode;
}

function AlertList({ id, title, rows }: { id: string; title: string; rows: AlertRow[] }) {
  const { t } = useTranslation('vezade-dashboard');
  const { token } = theme.useToken();
  return (
    <Col xs={24} lg={8} data-testid={`alerts-${id}`}>
      <Typography.Text strong style={{ color: token.colorWarning }}>
        {title}
      </Typography.Text>
      <List
        size="small"
        dataSource={rows}
        // The list's own empty text is drawn in the disabled colour, too faint to read.
        locale={{
          emptyText: <Typography.Text type="secondary">{t('alerts.empty', 'No alerts')}</Typography.Text>,
        }}
        renderItem={(row) => (
          <List.Item key={row.key} style={{ display: 'flex', justifyContent: 'space-between', gap: 8 }}>
            <span data-data-value>{row.left}</span>
            <Typography.Text type="secondary">{row.right}</Typography.Text>
          </List.Item>
        )}
      />
    </Col>
  );
}
