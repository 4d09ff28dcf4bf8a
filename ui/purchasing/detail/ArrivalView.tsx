// Receipts and returns of one line, newest as the service orders them.
import { useQuery } from '@tanstack/react-query';
import { Card, Empty, Flex, Space, Spin, Typography } from 'antd';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { StatusChip, formatDateTime, formatQuantity, toast, type ChipTone } from '../../shell/blocks';
import { lineRecordRequests } from '../requests';
import {
  actionOf,
  arrivalRecords,
  arrivalTimeOf,
  arrivalTone,
  kindOf,
  operatorOf,
  quantityOf,
  warehouseOf,
  type HistoryRecord,
} from './model';
import { RecordPanel, type RecordTarget } from './RecordPanel';

const KIND_DEFAULTS: Record<string, string> = {
  in: 'Receive',
  receive: 'Receive',
  out: 'Return',
  return: 'Return',
  clear: 'Cancel',
};

export const lineHistoryKey = (lineId: string) => ['purchase-line-history', lineId] as const;

export function ArrivalView({ target, onClose }: { target: RecordTarget; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const history = useQuery({
    queryKey: lineHistoryKey(target.lineId),
    queryFn: () => lineRecordRequests.lineHistory(target.lineId) as Promise<HistoryRecord[]>,
    retry: false,
  });
  const failure = history.isError
    ? t('lineRecords.arrival.loadFail', 'Load arrival records failed: {{msg}}', {
        msg: errorMessage(history.error),
      })
    : undefined;
  useEffect(() => {
    if (failure) toast.error(failure);
  }, [failure]);

  const kindLabel = (r: HistoryRecord) => {
    const kind = kindOf(r);
    if (kind && KIND_DEFAULTS[kind]) return t(`lineRecords.arrival.kind.${kind}`, KIND_DEFAULTS[kind]);
    return kind ?? actionOf(r) ?? '-';
  };
  const records = arrivalRecords(history.data ?? []);

  return (
    <RecordPanel
      title={t('lineRecords.arrival.title', 'Arrival Records')}
      target={target}
      onClose={onClose}
      reload={() => void history.refetch()}
      busy={history.isFetching}
      failure={failure}
    >
      {history.isLoading ? (
        <Spin />
      ) : records.length === 0 ? (
        <Empty description={t('lineRecords.arrival.empty', 'No arrival / return records')} />
      ) : (
        <Flex vertical gap={8}>
          {records.map((r, i) => {
            const kind = kindOf(r);
            const tone: ChipTone = arrivalTone(kind);
            const warehouse = warehouseOf(r);
            return (
              <Card key={String(r.id ?? i)} size="small" data-testid="arrival-record">
                <Space wrap size="middle">
                  <StatusChip
                    status={kind ?? '-'}
                    tones={{ [kind ?? '-']: tone }}
                    label={() => kindLabel(r)}
                  />
                  <span>{formatDateTime(arrivalTimeOf(r), { missing: '-' })}</span>
                  {warehouse && <span>{warehouse}</span>}
                  <span>
                    {t('lineRecords.arrival.col.qty', 'Qty')}:{' '}
                    {formatQuantity(quantityOf(r) as number | string | undefined, { missing: '-' })}
                  </span>
                  <span>
                    {t('lineRecords.arrival.col.operator', 'Operator')}: {operatorOf(r) ?? '-'}
                  </span>
                  {typeof r.remark === 'string' && r.remark && (
                    <Typography.Text type="secondary">
                      {t('lineRecords.arrival.col.remark', 'Remark')}: {r.remark}
                    </Typography.Text>
                  )}
                </Space>
              </Card>
            );
          })}
        </Flex>
      )}
    </RecordPanel>
  );
}
