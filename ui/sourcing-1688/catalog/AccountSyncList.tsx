// The layout the products and payments pages share: a search over named fields, the account select,
// a sync of the chosen account, and the list reloaded for that account.
import { useState, type ReactNode } from 'react';
import { Button } from 'antd';
import { ListBlock, failureParts, toast, type ListContext, type TableColumn } from '../../shell/blocks';
import { useInvalidateList } from '../../shell/api';
import { AccountSelect, searchRows, syncCounts, useAlibabaText, useCredentials, useSend } from '../common';
import { alibabaRequest, type AlibabaOperation } from '../requests';

export interface AccountSyncListProps<T extends object> {
  title: string;
  name: string;
  list: AlibabaOperation;
  sync: AlibabaOperation;
  syncLabel: string;
  searchPlaceholder: string;
  searchFields: (keyof T)[];
  columns: TableColumn<T>[];
  empty: string;
  /** Buttons after the sync button (the primary one last). */
  headerActions?: (ctx: ListContext<T>, account: string | undefined) => ReactNode;
  rowActions?: (record: T, ctx: ListContext<T>) => ReactNode;
}

export function AccountSyncList<T extends object>(props: AccountSyncListProps<T>) {
  const text = useAlibabaText();
  const send = useSend();
  const invalidate = useInvalidateList();
  const { credentials } = useCredentials();
  const [syncing, setSyncing] = useState(false);

  const sync = async (account: string | undefined) => {
    if (!account) {
      toast.error(text('payments.toast.pickAccount', 'Please pick a 1688 account first'));
      return;
    }
    setSyncing(true);
    try {
      const answer = await send(alibabaRequest(props.sync, undefined, { credentialId: account }));
      toast.success(
        text(
          'payments.toast.syncDone',
          'Synced: fetched {{fetched}} / inserted {{inserted}}',
          syncCounts(answer),
        ),
      );
      await invalidate(props.name);
    } catch (e) {
      const { status, body } = failureParts(e);
      toast.error(
        text('payments.toast.syncFail', 'Sync failed: {{code}} {{msg}}', { code: status, msg: body }),
      );
    } finally {
      setSyncing(false);
    }
  };

  return (
    <ListBlock<T>
      title={props.title}
      name={props.name}
      request={(f) =>
        alibabaRequest(props.list, undefined, f.credentialId ? { credentialId: f.credentialId } : undefined)
      }
      read={(answer, f) => searchRows(rowsOf<T>(answer), f.search, props.searchFields)}
      filters={[
        { key: 'search', kind: 'search', live: true, placeholder: props.searchPlaceholder },
        {
          key: 'credentialId',
          kind: 'custom',
          render: (value, onChange) => (
            <AccountSelect
              value={value as string | undefined}
              onChange={onChange}
              credentials={credentials}
              placeholder={text('payments.pickAccountPlaceholder', 'Pick 1688 account')}
            />
          ),
        },
      ]}
      columns={props.columns}
      texts={{
        refresh: text('common.refresh', 'Refresh'),
        loadFailed: 'load failed: {{status}} {{body}}',
        empty: props.empty,
      }}
      headerActions={(ctx) => {
        const account = ctx.applied.credentialId as string | undefined;
        return (
          <>
            <Button
              type={props.headerActions ? 'default' : 'primary'}
              loading={syncing}
              onClick={() => void sync(account)}
            >
              {props.syncLabel}
            </Button>
            {props.headerActions?.(ctx, account)}
          </>
        );
      }}
      rowActions={props.rowActions}
    />
  );
}

/** A list answer: an array, or an object with `rows`. */
export function rowsOf<T>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer as T[];
  const rows = (answer as { rows?: unknown })?.rows;
  return Array.isArray(rows) ? (rows as T[]) : [];
}
