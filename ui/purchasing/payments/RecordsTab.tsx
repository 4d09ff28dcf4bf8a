// The Records tab: each line's payments with their review state; pending ones can be approved or
// rejected, any one cancelled.
import { Button, Card, Flex, Space, Typography } from 'antd';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import {
  StatusActionButtons,
  StatusChip,
  toast,
  useSharedText,
  type StatusActions,
} from '../../shell/blocks';
import { lineRecordRequests } from '../requests';
import type { PurchaseOrder } from '../types';
import { AUDIT_TONES, auditOf, currencyOf, lineCode, moneyIn, type PaymentRecord } from './model';

interface LineRecords {
  rows?: PaymentRecord[];
  failed?: string;
}

export function RecordsTab({
  order,
  active,
  onChanged,
}: {
  order: PurchaseOrder;
  /** The tab is the selected one: its records load each time it becomes so. */
  active: boolean;
  onChanged: () => void;
}) {
  const { t } = useTranslation('vezade-purchase');
  const shared = useSharedText();
  const [records, setRecords] = useState<Record<string, LineRecords>>({});
  const lines = useMemo(() => order.items ?? [], [order.items]);
  const currency = currencyOf(order);

  // A failed load keeps the line's previous list and says so.
  const loadLine = useCallback(
    async (lineId: string) => {
      try {
        const rows = (await lineRecordRequests.linePayments(lineId)) as PaymentRecord[];
        setRecords((all) => ({ ...all, [lineId]: { rows } }));
      } catch (e) {
        const msg = errorMessage(e);
        toast.error(t('payment.toast.loadRecordsFail', 'Load records failed: {{msg}}', { msg }));
        setRecords((all) => ({ ...all, [lineId]: { ...all[lineId], failed: msg } }));
      }
    },
    [t],
  );

  const lineCount = lines.length;
  useEffect(() => {
    if (!active) return;
    for (const line of lines) void loadLine(line.id ?? '');
    // Loaded when the tab is selected and again when the number of lines changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [active, lineCount, loadLine]);

  const kindLabel = (kind: string | undefined) =>
    kind === 'cost'
      ? t('payment.kind.cost', 'Cost')
      : kind === 'ship'
        ? t('payment.kind.ship', 'Shipping')
        : (kind ?? '-');

  const actions: StatusActions<PaymentRecord> = useMemo(() => {
    const review = (decision: 'approve' | 'reject') => (p: PaymentRecord, remark: string | undefined) =>
      lineRecordRequests.reviewPayment(p.id, decision, remark);
    const failure = (key: 'reviewFail' | 'cancelFail') => (e: unknown) =>
      t(`payment.toast.${key}`, 'Failed: {{msg}}', { msg: errorMessage(e) });
    return {
      status: (p) => String(p.auditStatus ?? ''),
      name: (p) => p.id,
      actions: [
        {
          key: 'approve',
          label: t('payment.op.approve', 'Approve'),
          from: ['2'],
          request: review('approve'),
          success: t('payment.toast.reviewApprove', 'Approved'),
          failure: failure('reviewFail'),
        },
        {
          key: 'reject',
          label: t('payment.op.reject', 'Reject'),
          from: ['2'],
          danger: true,
          ask: { kind: 'prompt', title: t('payment.toast.rejectPrompt', 'Reject reason'), required: true },
          request: review('reject'),
          success: t('payment.toast.reviewReject', 'Rejected'),
          failure: failure('reviewFail'),
        },
        {
          key: 'cancel',
          label: t('payment.op.cancel', 'Cancel'),
          ask: {
            kind: 'confirm',
            title: t('payment.toast.cancelConfirmTitle', '撤销付款记录?'),
            message: t('payment.toast.cancelConfirm', 'Cancel this payment?'),
            confirmText: shared('actions.confirm', 'Confirm'),
          },
          request: (p) => lineRecordRequests.cancelPayment(p.id),
          success: t('payment.toast.cancelSuccess', 'Cancelled'),
          failure: failure('cancelFail'),
        },
      ],
    };
  }, [t, shared]);

  return (
    <Flex vertical gap={12}>
      {lines.map((line) => {
        const id = line.id ?? '';
        const state = records[id];
        return (
          <Card
            key={id}
            size="small"
            data-testid="records-line"
            title={t('payment.sku', 'SKU {{code}}', { code: lineCode(line) })}
          >
            {!state?.rows && state?.failed ? (
              <Space>
                <Typography.Text type="danger">
                  {t('payment.toast.loadRecordsFail', 'Load records failed: {{msg}}', { msg: state.failed })}
                </Typography.Text>
                <Button size="small" onClick={() => void loadLine(id)}>
                  {shared('actions.retry', 'Retry')}
                </Button>
              </Space>
            ) : !state?.rows ? null : state.rows.length === 0 ? (
              <Typography.Text type="secondary">
                {t('payment.noRecords', 'No payment records')}
              </Typography.Text>
            ) : (
              state.rows.map((p) => (
                <Flex
                  key={p.id}
                  justify="space-between"
                  align="center"
                  wrap
                  gap={8}
                  data-testid="payment-row"
                >
                  <Space>
                    <span>
                      {kindLabel(p.projectKind)} {moneyIn(p.amount, currency)}
                    </span>
                    <StatusChip
                      status={auditOf(p)}
                      tones={AUDIT_TONES}
                      label={(s) =>
                        s === 'approved'
                          ? t('payment.auditStatus.approved', 'Approved')
                          : s === 'rejected'
                            ? t('payment.auditStatus.rejected', 'Rejected')
                            : t('payment.auditStatus.pending', 'Pending')
                      }
                    />
                  </Space>
                  <StatusActionButtons
                    decl={actions}
                    record={p}
                    onDone={() => {
                      void loadLine(id);
                      onChanged();
                    }}
                  />
                </Flex>
              ))
            )}
          </Card>
        );
      })}
    </Flex>
  );
}
