import { ReloadOutlined } from '@ant-design/icons';
import { Alert, Button, Col, Flex, Row, Spin, Typography } from 'antd';
import { useQuery } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { apiClient, errorMessage } from '../../shell/api';
import { PageHeader, toast } from '../../shell/blocks';
import { AlertsCard } from './AlertsCard';
import { KpiSections } from './KpiSections';
import { loadOverview, OVERVIEW_QUERY_KEY, syncAll, type SyncProgress } from './overview';
import { QuickLinks } from './QuickLinks';
import { SyncCard } from './SyncCard';
import { TrendChart } from './TrendChart';
import type { TrendStyle } from './trendOption';

const PURCHASE_STYLE: TrendStyle = { color: '#10B981', area: true };
const SHIPMENT_STYLE: TrendStyle = { color: '#3B82F6', area: false, integer: true };
const STOCK_STYLE: TrendStyle = { color: '#F59E0B', area: true };
const CLOCK_MS = 30_000;
const START_ANSWER_FRESH_MS = 10_000;

/** The start page: one overview answer, formatted, coloured and linked. */
export default function DashboardPage() {
  const { t } = useTranslation('vezade-dashboard');
  const overview = useQuery({
    queryKey: OVERVIEW_QUERY_KEY,
    queryFn: () => loadOverview(apiClient),
    // The banner's Retry is the retry: a failed load shows at once.
    retry: false,
    // The answer requested with the page's code at start is not asked for again as the page mounts,
    // and a failed one shows its failure, as a load of the page's own would.
    staleTime: START_ANSWER_FRESH_MS,
    retryOnMount: false,
  });
  const [syncProgress, setSyncProgress] = useState<SyncProgress | null>(null);
  const now = useClock(overview.dataUpdatedAt);
  const data = overview.data;
  const { refetch } = overview;

  const runSyncAll = async () => {
    setSyncProgress({ done: 0, total: 2 });
    try {
      const failed = await syncAll(apiClient, setSyncProgress);
      if (failed.length > 0) {
        toast.error(t('sync.failed', 'Sync failed: {{sources}}', { sources: failed.join(', ') }));
      }
    } finally {
      setSyncProgress(null);
      void refetch();
    }
  };

  return (
    <div style={{ padding: 16 }} data-testid="dashboard-page">
      <PageHeader
        title={t('title', 'Business Dashboard')}
        description={t('description', 'Overall view of purchasing, inventory, shipping, and 1688/FBA')}
        actions={
          <Button
            icon={<ReloadOutlined />}
            onClick={() => void refetch()}
            loading={overview.isFetching && !!data}
          >
            {t('actions.refresh', 'Refresh')}
          </Button>
        }
      />
      {overview.isError && (
        <Alert
          type="error"
          showIcon
          style={{ marginBottom: 16 }}
          data-testid="overview-error"
          title={`${t('messages.loadFailed', 'Load failed')}: ${errorMessage(overview.error)}`}
          action={
            <Button size="small" danger onClick={() => void refetch()} loading={overview.isFetching}>
              {t('actions.retry', 'Retry')}
            </Button>
          }
        />
      )}
      {!data && overview.isPending && (
        <Flex justify="center" style={{ padding: 80 }}>
          <Spin size="large" data-testid="overview-loading" />
        </Flex>
      )}
      {data && (
        <Flex vertical gap={16}>
          <SyncCard
            sync={data.sync}
            now={now}
            busy={syncProgress !== null}
            progress={syncProgress}
            onSyncAll={() => void runSyncAll()}
          />
          <KpiSections overview={data} />
          <section>
            <Typography.Title level={5}>{t('trends.title', '30-Day Trends')}</Typography.Title>
            <Row gutter={[12, 12]}>
              <Col xs={24} lg={8}>
                <TrendChart
                  title={t('trends.purchaseAmount', 'Purchase Amount')}
                  points={data.trends?.purchaseAmount}
                  style={PURCHASE_STYLE}
                />
              </Col>
              <Col xs={24} lg={8}>
                <TrendChart
                  title={t('trends.shipmentCount', 'Shipments')}
                  points={data.trends?.shipmentCount}
                  style={SHIPMENT_STYLE}
                />
              </Col>
              <Col xs={24} lg={8}>
                <TrendChart
                  title={t('trends.stockValue', 'Inbound Stock Value')}
                  points={data.trends?.stockValue}
                  style={STOCK_STYLE}
                />
              </Col>
            </Row>
          </section>
          <Row gutter={[16, 16]}>
            <Col xs={24} xl={16}>
              <AlertsCard alerts={data.alerts} />
            </Col>
            <Col xs={24} xl={8}>
              <QuickLinks />
            </Col>
          </Row>
        </Flex>
      )}
    </div>
  );
}

/** The time the sync chips measure against: advances on its own and with every new answer. */
function useClock(answeredAt: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    setNow(Date.now());
    const id = window.setInterval(() => setNow(Date.now()), CLOCK_MS);
    return () => window.clearInterval(id);
  }, [answeredAt]);
  return now;
}
