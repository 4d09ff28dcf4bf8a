// The frame every line record view shares: "{title} · {line}", a reload button and Close; a failed
// load shows its message with the reload beside it rather than an empty view.
import { Typography } from 'antd';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { SidePanel } from '../../shell/blocks';

export type RecordKind = 'arrival' | 'logistics' | 'change' | 'assembly';

/** The record view open on the list page: one at a time. */
export interface RecordTarget {
  kind: RecordKind;
  lineId: string;
  orderId: string;
  skuId?: string;
  label: string;
}

export function RecordPanel({
  title,
  target,
  onClose,
  reload,
  busy,
  failure,
  actions,
  children,
}: {
  title: string;
  target: RecordTarget;
  onClose: () => void;
  reload: () => void;
  busy?: boolean;
  /** The failure text of the last load, shown in place of the records. */
  failure?: string;
  actions?: ReactNode;
  children: ReactNode;
}) {
  const { t } = useTranslation('vezade-purchase');
  return (
    <SidePanel
      title={`${title} · ${target.label || target.lineId}`}
      closeLabel={t('lineRecords.close', 'Close')}
      onClose={onClose}
      reload={{ label: t('common.queryBtn', 'Query'), run: reload, busy }}
      actions={actions}
      width={680}
      testId={`record-view-${target.kind}`}
    >
      {failure ? (
        <Typography.Text type="danger" data-testid="record-failure">
          {failure}
        </Typography.Text>
      ) : (
        children
      )}
    </SidePanel>
  );
}
