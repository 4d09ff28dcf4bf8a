import { StatusChip, formatAmount, formatDateTime, type TableColumn } from '../../shell/blocks';
import { MONO, useAlibabaText } from '../common';
import { AccountSyncList } from './AccountSyncList';

interface Payment {
  id: string;
  paymentId?: string;
  orderId?: string;
  amount?: number;
  currency?: string;
  payChannel?: string;
  status?: string;
  paidAt?: string | null;
}

const STATUS_DEFAULTS: Record<string, string> = {
  success: 'Success',
  pending: 'Pending',
  failed: 'Failed',
  refunded: 'Refunded',
};

/** Payments pulled from the 1688 accounts. */
export default function PaymentsPage() {
  const text = useAlibabaText();
  const columns: TableColumn<Payment>[] = [
    {
      key: 'paymentId',
      label: text('payments.col.paymentId', 'Payment ID'),
      render: (p) => <span style={MONO}>{p.paymentId || '-'}</span>,
    },
    {
      key: 'orderId',
      label: text('payments.col.orderId', 'Order ID'),
      render: (p) => <span style={MONO}>{p.orderId || '-'}</span>,
    },
    {
      key: 'amount',
      label: text('payments.col.amount', 'Amount'),
      render: (p) => `${formatAmount(p.amount ?? 0)} ${p.currency ?? ''}`.trim(),
    },
    { key: 'payChannel', label: text('payments.col.channel', 'Channel'), render: (p) => p.payChannel || '-' },
    {
      key: 'status',
      label: text('payments.col.status', 'Status'),
      render: (p) => (
        <StatusChip
          status={p.status}
          tones={{ success: 'success', pending: 'warning', failed: 'error', refunded: 'neutral' }}
          label={(s) => text(`payments.status.${s}`, STATUS_DEFAULTS[s] ?? s)}
        />
      ),
    },
    {
      key: 'paidAt',
      label: text('payments.col.paidAt', 'Paid at'),
      render: (p) => formatDateTime(p.paidAt, { missing: '-' }),
    },
  ];
  return (
    <AccountSyncList<Payment>
      title={text('payments.title', '1688 Payments')}
      name="alibaba-payments"
      list="paymentList"
      sync="paymentSync"
      syncLabel={text('payments.syncBtn', 'Sync Payments')}
      searchPlaceholder={text('payments.searchPlaceholder', 'Search payment ID / order ID')}
      searchFields={['paymentId', 'orderId']}
      columns={columns}
      empty={text('payments.empty', 'No payments — pick an account then click Sync')}
    />
  );
}
