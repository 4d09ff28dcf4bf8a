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

/** Order status chip; an unknown status shows its raw text in a neutral chip. */
export function StatusChip({ status, label }: { status: string; label: string }) {
  return (
    <Tag color={COLOURS[status] ?? 'default'} data-status={status}>
      {COLOURS[status] ? label : status}
    </Tag>
  );
}
