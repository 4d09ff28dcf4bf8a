import { StatusChip, formatDateTime, type TableColumn } from '../../shell/blocks';
import { MONO, type AlibabaText, type Credential } from '../common';

/** The credential table of the auth page and the overview (the overview shows the status raw). */
export function credentialColumns(
  text: AlibabaText,
  { rawStatus }: { rawStatus: boolean },
): TableColumn<Credential>[] {
  return [
    {
      key: 'accountId',
      label: text('auth.col.accountId', '1688 account'),
      render: (c) => <span style={MONO}>{c.accountId || '-'}</span>,
    },
    {
      key: 'accountName',
      label: text('auth.col.accountName2', 'Account name'),
      render: (c) => c.accountName || '-',
    },
    {
      key: 'mode',
      label: text('auth.col.mode', 'Mode'),
      render: (c) => <StatusChip status={c.mode || 'mock'} tones={{ live: 'success' }} otherwise="warning" />,
    },
    {
      key: 'tokenExpiresAt',
      label: text('auth.col.tokenExpireAt', 'Token expires'),
      render: (c) => formatDateTime(c.tokenExpiresAt, { missing: '-' }),
    },
    {
      key: 'lastSyncedAt',
      label: text('auth.col.lastSync', 'Last sync'),
      render: (c) => formatDateTime(c.lastSyncedAt, { missing: text('auth.never', 'Never') }),
    },
    {
      key: 'status',
      label: text('auth.col.status', 'Status'),
      render: (c) =>
        rawStatus ? (c.status ?? '-') : <StatusChip status={c.status} tones={{ active: 'success' }} />,
    },
  ];
}
