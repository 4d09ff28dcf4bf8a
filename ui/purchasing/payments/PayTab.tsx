// The Pay tab: per line, request a payment for review, pay at once, or mark the line paid.
import { Button, Card, Flex, Input, Space, Typography } from 'antd';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { StatusChip, toast } from '../../shell/blocks';
import { lineRecordRequests } from '../requests';
import type { PurchaseOrder, PurchaseOrderLine } from '../types';
import {
  PAY_STATUS_DEFAULTS,
  PAY_STATUS_TONES,
  currencyOf,
  lineCode,
  moneyIn,
  orderedOf,
  paidOf,
  payStatusOf,
  paymentAmounts,
} from './model';

type Inputs = Record<string, { cost: string; ship: string; remark: string }>;
const EMPTY = { cost: '', ship: '', remark: '' };

export function PayTab({ order, onPaid }: { order: PurchaseOrder; onPaid: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const [inputs, setInputs] = useState<Inputs>({});
  const [busy, setBusy] = useState(false);
  const lines = order.items ?? [];
  const currency = currencyOf(order);

  const inputOf = (id: string) => inputs[id] ?? EMPTY;
  const setInput = (id: string, patch: Partial<Inputs[string]>) =>
    setInputs((all) => ({ ...all, [id]: { ...(all[id] ?? EMPTY), ...patch } }));

  /** Runs one request with its notices; the typed amounts stay either way. */
  const run = async (
    work: () => Promise<unknown>,
    texts: { loading: string; success: string; fail: (msg: string) => string },
  ) => {
    setBusy(true);
    try {
      await toast.promise(work, {
        loading: texts.loading,
        success: texts.success,
        error: (e) => texts.fail(errorMessage(e)),
      });
      onPaid();
    } catch {
      // the notice said it; the fields keep what was typed
    } finally {
      setBusy(false);
    }
  };

  const pay = (line: PurchaseOrderLine, direct: boolean) => {
    const id = line.id ?? '';
    const input = inputOf(id);
    const amounts = paymentAmounts(input.cost, input.ship);
    if ('error' in amounts) {
      toast.error(
        amounts.error === 'negative'
          ? t('payment.toast.negativeAmount', 'Amounts cannot be negative')
          : t('payment.toast.fillAmount', 'Please enter payment amount'),
      );
      return;
    }
    const body = { poItemId: id, ...amounts, remark: input.remark.trim() || undefined };
    void run(
      () => (direct ? lineRecordRequests.payNow(body) : lineRecordRequests.applyPayment(body)),
      direct
        ? {
            loading: t('payment.toast.confirmLoading', 'Confirming...'),
            success: t('payment.toast.confirmSuccess', 'Posted'),
            fail: (msg) => t('payment.toast.confirmFail', 'Failed: {{msg}}', { msg }),
          }
        : {
            loading: t('payment.toast.applyLoading', 'Submitting...'),
            success: t('payment.toast.applySuccess', 'Submitted (pending)'),
            fail: (msg) => t('payment.toast.applyFail', 'Failed: {{msg}}', { msg }),
          },
    );
  };

  const markPaid = (line: PurchaseOrderLine) =>
    void run(() => lineRecordRequests.markPaid(line.id ?? ''), {
      loading: t('payment.toast.closeLoading', 'Closing...'),
      success: t('payment.toast.closeSuccess', 'Marked paid'),
      fail: (msg) => t('payment.toast.closeFail', 'Failed: {{msg}}', { msg }),
    });

  if (lines.length === 0) {
    return <Typography.Text type="secondary">{t('payment.noLines', 'This PO has no lines')}</Typography.Text>;
  }
  return (
    <Flex vertical gap={12}>
      {lines.map((line) => {
        const id = line.id ?? '';
        const input = inputOf(id);
        return (
          <Card key={id} size="small" data-testid="pay-line">
            <Flex vertical gap={8}>
              <Space wrap>
                <strong>{t('payment.sku', 'SKU {{code}}', { code: lineCode(line) })}</strong>
                <StatusChip
                  status={payStatusOf(line)}
                  tones={PAY_STATUS_TONES}
                  label={(s) => t(`payment.payStatus.${s}`, PAY_STATUS_DEFAULTS[s] ?? s)}
                />
                <Typography.Text type="secondary">
                  {t('payment.amtInfo', 'Order {{order}} / Paid {{paid}}', {
                    order: moneyIn(orderedOf(line), currency),
                    paid: moneyIn(paidOf(line), currency),
                  })}
                </Typography.Text>
              </Space>
              <Space wrap>
                <Input
                  aria-label={t('payment.fields.cost', 'Cost')}
                  placeholder={t('payment.fields.cost', 'Cost')}
                  type="number"
                  min={0}
                  style={{ width: 140 }}
                  value={input.cost}
                  onChange={(e) => setInput(id, { cost: e.target.value })}
                />
                <Input
                  aria-label={t('payment.fields.ship', 'Shipping')}
                  placeholder={t('payment.fields.ship', 'Shipping')}
                  type="number"
                  min={0}
                  style={{ width: 140 }}
                  value={input.ship}
                  onChange={(e) => setInput(id, { ship: e.target.value })}
                />
                <Input
                  aria-label={t('payment.fields.remark', 'Remark')}
                  placeholder={t('payment.fields.remark', 'Remark')}
                  style={{ width: 200 }}
                  value={input.remark}
                  onChange={(e) => setInput(id, { remark: e.target.value })}
                />
              </Space>
              <Space wrap>
                <Button disabled={busy} onClick={() => pay(line, false)}>
                  {t('payment.btn.apply', 'Request')}
                </Button>
                <Button type="primary" disabled={busy} onClick={() => pay(line, true)}>
                  {t('payment.btn.confirm', 'Pay')}
                </Button>
                <Button disabled={busy} onClick={() => markPaid(line)}>
                  {t('payment.btn.markPaid', 'Mark Paid')}
                </Button>
              </Space>
            </Flex>
          </Card>
        );
      })}
    </Flex>
  );
}
