// The refund and pay-date dialogs of a bound line.
import { useState } from 'react';
import { Button, DatePicker, Input, Modal, Select } from 'antd';
import dayjs from 'dayjs';
import { FieldFrame, toast } from '../../shell/blocks';
import { useAlibabaText } from '../common';
import { amountOf, type RefundReason } from './model';

export function RefundDialog({
  reasons,
  busy,
  onSubmit,
  onClose,
}: {
  reasons: readonly RefundReason[];
  busy: boolean;
  /** Answers whether the refund went through (the dialog then closes). */
  onSubmit: (amount: number, reason: string) => Promise<boolean>;
  onClose: () => void;
}) {
  const text = useAlibabaText();
  const [amount, setAmount] = useState('');
  const [reason, setReason] = useState('');
  const submit = async () => {
    const n = amountOf(amount);
    if (!(n > 0)) {
      toast.error(text('bind.toast.fillRefundAmount', 'Please enter refund amount'));
      return;
    }
    if (await onSubmit(n, reason)) onClose();
  };
  return (
    <Modal
      open
      title={text('bind.refundModal.title', 'Initiate 1688 refund')}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {text('common.cancel', 'Cancel')}
        </Button>,
        <Button key="submit" type="primary" loading={busy} onClick={() => void submit()}>
          {text('bind.refundModal.submit', 'Submit refund')}
        </Button>,
      ]}
    >
      <FieldFrame label={text('bind.refundModal.amount', 'Refund amount')} required htmlFor="refund-amount">
        <Input
          id="refund-amount"
          inputMode="decimal"
          value={amount}
          onChange={(e) => setAmount(e.target.value)}
        />
      </FieldFrame>
      <FieldFrame label={text('bind.refundModal.reason', 'Reason')} htmlFor="refund-reason">
        <Select
          id="refund-reason"
          allowClear
          style={{ width: '100%' }}
          value={reason || undefined}
          options={reasons.map((r) => ({ value: r.code, label: r.label }))}
          onChange={(v: string | undefined) => setReason(v ?? '')}
        />
      </FieldFrame>
    </Modal>
  );
}

export function PayDateDialog({
  busy,
  onSubmit,
  onClose,
}: {
  busy: boolean;
  onSubmit: (date: string) => Promise<boolean>;
  onClose: () => void;
}) {
  const text = useAlibabaText();
  const [date, setDate] = useState('');
  const submit = async () => {
    if (!date) {
      toast.error(text('bind.toast.fillPayDate', 'Please pick a pay date'));
      return;
    }
    if (await onSubmit(date)) onClose();
  };
  return (
    <Modal
      open
      title={text('bind.payDateModal.title', 'Fill settlement pay date')}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {text('common.cancel', 'Cancel')}
        </Button>,
        <Button key="submit" type="primary" loading={busy} onClick={() => void submit()}>
          {text('common.submit', 'Submit')}
        </Button>,
      ]}
    >
      <FieldFrame label={text('bind.payDateModal.date', 'Pay date')} required htmlFor="pay-date">
        <DatePicker
          id="pay-date"
          style={{ width: '100%' }}
          value={date ? dayjs(date) : null}
          onChange={(d) => setDate(d ? d.format('YYYY-MM-DD') : '')}
        />
      </FieldFrame>
    </Modal>
  );
}
