import { Tag } from 'antd';

const COLOURS: Record<string, string> = {
  draft: 'default',
  pending: 'warning',
  approved: 'processing',
  sent: 'processing',
  partial: 'warning',
  received: 'success',
  closed: 'success',
  cancelled: 'error',
};

/** The order status chip of every purchasing page; an unknown status shows its raw text, neutral. */
export function StatusChip({ status, label, testId }: { status: string; label: string; testId?: string }) {
  return (
    <Tag color={COLOURS[status] ?? 'default'} data-status={status} data-testid={testId}>
      {COLOURS[status] ? label : status}
    </Tag>
  );
}
