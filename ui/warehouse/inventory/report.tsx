// The read-only inventory screens: the kit's list view with their own filters and summaries, loaded
// through the server-state cache.
import { useRef, type ReactNode } from 'react';
import { Button } from 'antd';
import { useQuery } from '@tanstack/react-query';
import {
  ListView,
  failureParts,
  fillText,
  sendRequest,
  useBlocksApi,
  useShared,
  type RequestSpec,
  type TableColumn,
} from '../../shell/blocks';

export interface Report<T> {
  data: T;
  loading: boolean;
  /** The failure text of the last load, or null. */
  error: string | null;
  /** Loads again with the same request. */
  reload: () => void;
}

/**
 * Loads `request` whenever it changes (compared by content) and on `reload`. A failed load keeps the
 * previous data and sets `error` from `failTemplate` ("{{status}}" filled).
 */
export function useReport<T>(
  request: RequestSpec | null,
  read: (answer: unknown) => T,
  initial: T,
  failTemplate: string,
): Report<T> {
  const api = useBlocksApi();
  const query = useQuery({
    queryKey: ['inventory-report', request],
    queryFn: () => sendRequest(api, request as RequestSpec),
    enabled: request != null,
    // The screen offers a retry; a silent one would hide the failure for seconds.
    retry: false,
  });
  // The data of the last good answer stays under the failure bar (and while the next one loads).
  const last = useRef<{ answer: unknown; data: T } | null>(null);
  if (query.isSuccess && last.current?.answer !== query.data) {
    last.current = { answer: query.data, data: read(query.data) };
  }
  const { refetch } = query;
  return {
    data: last.current?.data ?? initial,
    loading: request != null && query.isFetching,
    error: query.isError ? fillText(failTemplate, failureParts(query.error)).trim() : null,
    reload: () => void refetch(),
  };
}

/** Rows of a `{ data }` answer (or a bare array). */
export function dataRows<T>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer as T[];
  const data = (answer as { data?: unknown } | null)?.data;
  return Array.isArray(data) ? (data as T[]) : [];
}

export interface ReportScreenProps<T> {
  title: ReactNode;
  description?: ReactNode;
  /** Refresh button text ("刷新" on the fixed-text screens, else the shared catalogue's). */
  refreshText?: string;
  onRefresh: () => void;
  /** Further header buttons. */
  actions?: ReactNode;
  filters?: ReactNode;
  summary?: ReactNode;
  loading: boolean;
  error: string | null;
  rows: readonly T[];
  columns: readonly TableColumn<T>[];
  rowKey: (row: T, index?: number) => string;
  empty: ReactNode;
  /** Below the table (a pager, a card). */
  footer?: ReactNode;
  testId?: string;
}

export function ReportScreen<T extends object>(props: ReportScreenProps<T>) {
  const shared = useShared();
  return (
    <ListView<T>
      testId={props.testId}
      title={props.title}
      description={props.description}
      actions={
        <>
          {props.actions}
          <Button onClick={props.onRefresh} disabled={props.loading}>
            {props.refreshText ?? shared('actions.refresh')}
          </Button>
        </>
      }
      filters={props.filters}
      failure={props.error}
      onRetry={props.onRefresh}
      loading={props.loading}
      summary={props.summary}
      rows={props.rows}
      columns={props.columns}
      rowKey={(row) => props.rowKey(row)}
      size="small"
      empty={props.empty}
      footer={props.footer}
    />
  );
}
