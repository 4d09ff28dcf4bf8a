// The scaffold the read-only inventory screens share: header with refresh, filters, summary, spinner,
// red failure bar that keeps the last good rows, and the table.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { Alert, Button, Flex, Spin } from 'antd';
import {
  DataTable,
  PageHeader,
  RequestFailure,
  errorText,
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
  const [data, setData] = useState<T>(initial);
  const [loading, setLoading] = useState(request != null);
  const [error, setError] = useState<string | null>(null);
  const [tick, setTick] = useState(0);
  const seq = useRef(0);
  const latest = useRef({ read, failTemplate });
  latest.current = { read, failTemplate };
  const key = request ? JSON.stringify(request) : '';

  useEffect(() => {
    if (!key) return;
    const mine = ++seq.current;
    setLoading(true);
    sendRequest(api, JSON.parse(key) as RequestSpec).then(
      (answer) => {
        if (mine !== seq.current) return;
        setData(latest.current.read(answer));
        setError(null);
        setLoading(false);
      },
      (e: unknown) => {
        if (mine !== seq.current) return;
        const status = e instanceof RequestFailure ? String(e.status) : errorText(e);
        setError(fillText(latest.current.failTemplate, { status }));
        setLoading(false);
      },
    );
  }, [api, key, tick]);

  const reload = useCallback(() => setTick((t) => t + 1), []);
  return { data, loading, error, reload };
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
    <div data-testid={props.testId} style={{ padding: 20 }}>
      <PageHeader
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
      />
      {props.filters && (
        <Flex wrap gap={8} align="center" style={{ marginBottom: 12 }}>
          {props.filters}
        </Flex>
      )}
      {props.error && (
        <Alert type="error" showIcon role="alert" title={props.error} style={{ marginBottom: 12 }} />
      )}
      {props.summary && (
        <Flex wrap gap={16} align="center" style={{ marginBottom: 12 }} data-testid="report-summary">
          {props.summary}
        </Flex>
      )}
      <Spin spinning={props.loading}>
        <DataTable<T>
          rows={props.rows}
          columns={props.columns}
          rowKey={(row) => props.rowKey(row)}
          empty={props.empty}
          size="small"
        />
      </Spin>
      {props.footer}
    </div>
  );
}
