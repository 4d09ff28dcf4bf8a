// Change history of one line: the line's own history and the purchase history of the order and line,
// merged without repeating a record both return. A source that fails counts as empty.
import { useQuery } from '@tanstack/react-query';
import { Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { DataTable, formatDateTime, type TableColumn } from '../../shell/blocks';
import { lineRecordRequests } from '../requests';
import {
  actionOf,
  afterOf,
  beforeOf,
  changeTimeOf,
  mergeHistory,
  operatorOf,
  type HistoryRecord,
} from './model';
import { RecordPanel, type RecordTarget } from './RecordPanel';

const orEmpty = (p: Promise<unknown[]>) => p.then((rows) => rows as HistoryRecord[]).catch(() => []);

export function ChangeView({ target, onClose }: { target: RecordTarget; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const changes = useQuery({
    queryKey: ['purchase-line-changes', target.orderId, target.lineId],
    queryFn: async () => {
      const [line, purchase] = await Promise.all([
        orEmpty(lineRecordRequests.lineHistory(target.lineId)),
        orEmpty(lineRecordRequests.purchaseHistory({ poId: target.orderId, poItemId: target.lineId })),
      ]);
      return mergeHistory(line, purchase);
    },
  });

  const mono = (v: string | undefined) => (v ? <Typography.Text code>{v}</Typography.Text> : '-');
  const columns: TableColumn<HistoryRecord>[] = [
    {
      key: 'action',
      label: t('lineRecords.change.col.action', 'Action'),
      render: (r) => (
        <>
          <div>{actionOf(r) ?? '-'}</div>
          {typeof r.remark === 'string' && r.remark && (
            <Typography.Text type="secondary" style={{ fontSize: 12 }}>
              {t('lineRecords.arrival.col.remark', 'Remark')}: {r.remark}
            </Typography.Text>
          )}
        </>
      ),
    },
    { key: 'before', label: t('lineRecords.change.col.before', 'Before'), render: (r) => mono(beforeOf(r)) },
    { key: 'after', label: t('lineRecords.change.col.after', 'After'), render: (r) => mono(afterOf(r)) },
    {
      key: 'operator',
      label: t('lineRecords.change.col.operator', 'Operator'),
      render: (r) => operatorOf(r) ?? '-',
    },
    {
      key: 'time',
      label: t('lineRecords.change.col.time', 'Time'),
      width: 170,
      render: (r) => formatDateTime(changeTimeOf(r), { missing: '-' }),
    },
  ];

  return (
    <RecordPanel
      title={t('lineRecords.change.title', 'Change History')}
      target={target}
      onClose={onClose}
      reload={() => void changes.refetch()}
      busy={changes.isFetching}
    >
      <DataTable<HistoryRecord>
        rows={changes.data ?? []}
        columns={columns}
        rowKey={(r) => String(r.id ?? JSON.stringify(r))}
        loading={changes.isLoading}
        size="small"
        empty={t('lineRecords.change.empty', 'No change history')}
      />
    </RecordPanel>
  );
}
