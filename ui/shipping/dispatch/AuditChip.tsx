import { StatusChip } from '../../shell/blocks';
import { AUDIT_STATUSES } from './dispatch';

export function AuditChip({ status }: { status: number | undefined }) {
  const value = String(status ?? 0);
  return (
    <StatusChip
      status={value}
      tones={Object.fromEntries(Object.entries(AUDIT_STATUSES).map(([k, v]) => [k, v.tone]))}
      label={(s) => AUDIT_STATUSES[Number(s)]?.label ?? s}
    />
  );
}
