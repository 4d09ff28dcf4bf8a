import { Button, Card, Col, Progress, Row, Tag, Tooltip, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { MISSING } from '../../shell/blocks';
import { syncAge, type Tone } from './figures';
import type { Overview, SyncProgress } from './overview';

const TAG_COLOR: Record<Tone, string> = { success: 'success', warning: 'warning', danger: 'error' };

export interface SyncCardProps {
  sync: Overview['sync'];
  now: number;
  busy: boolean;
  progress: SyncProgress | null;
  onSyncAll: () => void;
}

/** The data-sync card: "Sync All" and one tile per data source with the age of its last sync. */
export function SyncCard({ sync, now, busy, progress, onSyncAll }: SyncCardProps) {
  const { t } = useTranslation('vezade-dashboard');
  const never = t('sync.never', 'Never synced');
  const credentials = sync?.alibaba?.credentialCount ?? 0;
  const shops = sync?.fba?.shopCount ?? 0;
  const percent = progress && progress.total > 0 ? Math.round((progress.done / progress.total) * 100) : 0;

  return (
    <Card
      title={t('sync.title', 'Data Sync')}
      extra={
        <Button type="primary" loading={busy} onClick={onSyncAll} data-testid="sync-all">
          {busy ? t('sync.syncing', 'Syncing…') : t('sync.syncAll', 'Sync All')}
        </Button>
      }
    >
      {busy && <Progress percent={percent} size="small" status="active" data-testid="sync-progress" />}
      <Row gutter={[12, 12]}>
        <SyncTile
          id="alibaba"
          title={t('sync.alibaba', '1688 Orders')}
          detail={
            credentials ? t('sync.credentialCount', '{{n}} credentials', { n: credentials }) : undefined
          }
          timestamp={sync?.alibaba?.lastSyncedAt}
          now={now}
          never={never}
        />
        <SyncTile
          id="fba"
          title={t('sync.fba', 'FBA Inventory')}
          detail={shops ? t('sync.shopCount', '{{n}} shops', { n: shops }) : undefined}
          timestamp={sync?.fba?.lastSyncedAt}
          now={now}
          never={never}
        />
        <SyncTile id="local" title={t('sync.local', 'Local Inventory')} now={now} never={never} local />
      </Row>
    </Card>
  );
}

interface SyncTileProps {
  id: string;
  title: string;
  detail?: string;
  timestamp?: string | null;
  now: number;
  never: string;
  /** Local inventory has no synchronisation of its own. */
  local?: boolean;
}

function SyncTile({ id, title, detail, timestamp, now, never, local }: SyncTileProps) {
  const { t } = useTranslation('vezade-dashboard');
  const age = syncAge(local ? null : timestamp, now);
  const chip = local ? MISSING : t(age.key, { defaultValue: age.fallback, ...age.values });
  return (
    <Col xs={24} md={8}>
      <Card size="small" data-testid={`sync-tile-${id}`}>
        <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', gap: 8 }}>
          <div>
            <Typography.Text strong>{title}</Typography.Text>
            {detail && (
              <div>
                <Typography.Text type="secondary">{detail}</Typography.Text>
              </div>
            )}
          </div>
          <Tooltip title={timestamp || never}>
            <Tag color={TAG_COLOR[age.tone]} data-testid={`sync-chip-${id}`} style={{ marginInlineEnd: 0 }}>
              {chip}
            </Tag>
          </Tooltip>
        </div>
      </Card>
    </Col>
  );
}
