// The line's 1688 order and its logistics: pull the track when bound, else bind an order id by hand
// (for lookup only). A binding that cannot be read counts as none.
import { useQuery } from '@tanstack/react-query';
import { Button, Card, Flex, Input, Space, Tag, Timeline, Typography } from 'antd';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { formatDateTime, toast } from '../../shell/blocks';
import { lineRecordRequests } from '../requests';
import { logisticsEvents, type LogisticsEvent } from './model';
import { RecordPanel, type RecordTarget } from './RecordPanel';

interface BindingInfo {
  alibabaOrderid?: string;
  logisticsRefreshTime?: string;
  logisticsStatus?: unknown;
}

export function LogisticsView({ target, onClose }: { target: RecordTarget; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const { t: ta } = useTranslation('vezade-alibaba');
  const info = useQuery({
    queryKey: ['purchase-line-alibaba', target.lineId],
    queryFn: () => lineRecordRequests.lineAlibaba(target.lineId).then((a) => (a ?? {}) as BindingInfo),
    retry: false,
  });
  const [orderId, setOrderId] = useState('');
  const [events, setEvents] = useState<LogisticsEvent[] | null>(null);
  const [busy, setBusy] = useState<'pull' | 'bind' | null>(null);
  const binding = info.isError ? undefined : info.data;
  const bound = !!binding?.alibabaOrderid;

  const pull = async () => {
    setBusy('pull');
    try {
      setEvents(logisticsEvents(await lineRecordRequests.pullLogistics(target.lineId)));
      toast.success(t('lineRecords.logistics.toast.caughtSuccess', 'Latest logistics pulled'));
    } catch (e) {
      toast.error(
        t('lineRecords.logistics.toast.caughtFail', 'Pull failed: {{msg}}', { msg: errorMessage(e) }),
      );
    } finally {
      setBusy(null);
    }
  };

  const bind = async () => {
    const id = orderId.trim();
    if (!id) {
      toast.error(t('lineRecords.logistics.toast.bindPrompt', 'Enter 1688 order ID'));
      return;
    }
    setBusy('bind');
    try {
      await lineRecordRequests.bindAlibaba(target.lineId, id);
      toast.success(t('lineRecords.logistics.toast.bindSuccess', 'Bound'));
      void info.refetch();
    } catch (e) {
      toast.error(
        t('lineRecords.logistics.toast.bindFail', 'Bind failed: {{msg}}', { msg: errorMessage(e) }),
      );
    } finally {
      setBusy(null);
    }
  };

  return (
    <RecordPanel
      title={t('lineRecords.logistics.title', 'Logistics Records')}
      target={target}
      onClose={onClose}
      reload={() => void info.refetch()}
      busy={info.isFetching}
      actions={
        bound ? (
          <Button type="primary" loading={busy !== null} disabled={busy !== null} onClick={() => void pull()}>
            {t('lineRecords.logistics.btn.catch', 'Pull from 1688')}
          </Button>
        ) : undefined
      }
    >
      <Flex vertical gap={12}>
        {info.isLoading ? null : bound ? (
          <Card size="small" data-testid="logistics-binding">
            <Space wrap size="middle">
              <span>
                {t('lineRecords.logistics.col.tracking', 'Tracking #')}:{' '}
                <Typography.Text code>{binding?.alibabaOrderid}</Typography.Text>
              </span>
              <span>
                {t('lineRecords.logistics.col.time', 'Time')}:{' '}
                {formatDateTime(binding?.logisticsRefreshTime, { missing: '-' })}
              </span>
              {binding?.logisticsStatus ? (
                <Tag color="success">{t('lineRecords.logistics.syncedChip', 'Logistics synced')}</Tag>
              ) : (
                <Tag>{t('lineRecords.logistics.notSyncedChip', 'Not synced')}</Tag>
              )}
            </Space>
          </Card>
        ) : (
          <Flex vertical gap={8} data-testid="logistics-manual-bind">
            <strong>
              {t('lineRecords.logistics.manualBindTitle', 'Manually bind tracking / 1688 order ID:')}
            </strong>
            <Typography.Text type="secondary">
              {t(
                'lineRecords.logistics.manualBindHint',
                'Tracking will not auto-sync; this is for order lookup only',
              )}
            </Typography.Text>
            <Space.Compact style={{ maxWidth: 420 }}>
              <Input
                aria-label={ta('bind.form.orderId', '1688 order ID')}
                placeholder={ta('bind.form.orderId', '1688 order ID')}
                value={orderId}
                onChange={(e) => setOrderId(e.target.value)}
              />
              <Button
                type="primary"
                loading={busy === 'bind'}
                disabled={busy !== null}
                onClick={() => void bind()}
              >
                {t('lineRecords.logistics.confirmBind', 'Confirm')}
              </Button>
            </Space.Compact>
          </Flex>
        )}
        {events && events.length > 0 && (
          <section aria-label={t('lineRecords.logistics.trackTitle', 'Logistics track')}>
            <strong>{t('lineRecords.logistics.trackTitle', 'Logistics track')}</strong>
            <Timeline
              style={{ marginTop: 12 }}
              items={events.map((e, i) => ({
                key: i,
                content: (
                  <>
                    <div>{formatDateTime(e.time, { missing: '-' })}</div>
                    <div>{e.text}</div>
                  </>
                ),
              }))}
            />
          </section>
        )}
      </Flex>
    </RecordPanel>
  );
}
