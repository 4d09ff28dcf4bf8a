// The one list block: header with menus, filters (draft and applied), failure bar with retry, table
// with selection and row actions, and a pager with the total. Register, document and report pages are
// thin declarations on it.
import {
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type ReactNode,
} from 'react';
import { Alert, Button, ConfigProvider, Flex, Input, Pagination, Select, Typography } from 'antd';
import { LeftOutlined, ReloadOutlined, RightOutlined } from '@ant-design/icons';
import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { readPage, type Page, type RequestSpec } from '../api';
import { PageHeader } from './PageHeader';
import { PageFrame } from './PageFrame';
import { DataTable, type DataTableProps, type TableColumn } from './DataTable';
import { failureParts, listItems, sendRequest, useBlocksApi, type BlocksApi } from './api';
import { fillText, useShared, useSharedText } from './texts';
import { BatchMenu, HeaderMenuBar, type HeaderMenus, type MenuAction } from './listMenus';

export type FilterValues = Record<string, unknown>;

export interface FilterContext {
  /** The filters as shown (not yet applied). */
  values: FilterValues;
  /** Changes the draft; `now` applies the patch at once (the rest of the draft stays a draft). */
  set: (patch: FilterValues, opts?: { now?: boolean }) => void;
  /** Applies the whole draft (a "Confirm" inside a filter pop-over). */
  apply: () => void;
}

export interface ListFilter {
  key: string;
  kind?: 'search' | 'select' | 'custom';
  label?: string;
  placeholder?: string;
  options?: { value: string | number; label: ReactNode }[];
  /** Options read from the list's last answer (the shops a snapshot holds), after `options`. */
  optionsFrom?: (answer: unknown) => { value: string | number; label: ReactNode }[];
  width?: number;
  /**
   * Applies as soon as it changes; otherwise it applies on "Search" or Enter. Search boxes are not
   * live, except that clearing one applies at once.
   */
  live?: boolean;
  /** `ctx.set` changes several filters at once (a warehouse that clears its shelf). */
  render?: (value: unknown, onChange: (value: unknown) => void, ctx: FilterContext) => ReactNode;
}

export interface ListTexts {
  empty?: ReactNode;
  /** "{{status}}" and "{{body}}" are filled from the failed answer; a function words it itself. */
  loadFailed?: string | ((failure: { status: string; body: string }) => string);
  search?: string;
  refresh?: string;
  reset?: string;
  /** The pager's count, "{{total}}" filled. */
  total?: string;
  /** Labels of the simple pager's buttons. */
  prev?: string;
  next?: string;
}

/** What header menus, row actions and bulk actions may do with the list. */
export interface ListContext<T> {
  /** Loads the applied filters again. */
  reload: () => Promise<void>;
  applied: FilterValues;
  rows: readonly T[];
  selected: T[];
  clearSelection: () => void;
  /** Changes filters as the filter row would (a cleared one applies at once). */
  setFilters: (patch: FilterValues) => void;
}

export type Paging =
  /** The service pages: the request carries `page` and `pageSize`, the answer its rows and `total`. */
  | { mode: 'server'; pageSize?: number; pager?: PagerStyle }
  /** Every row comes at once; the block pages them. */
  | { mode: 'client'; pageSize?: number; pager?: PagerStyle }
  /** A short list, shown whole. */
  | { mode: 'none' };

/** "full": sizes and page numbers; "simple": the total, previous, "{page} / {pages}", next. */
export type PagerStyle = 'full' | 'simple';

/** The rows of an answer, and with server paging optionally the total they stand for. */
export type ReadRows<T> = (answer: unknown, filters: FilterValues) => T[] | { rows: T[]; total: number };

export interface ListBlockProps<T> {
  title: ReactNode;
  description?: ReactNode;
  texts?: ListTexts;
  /** Names the list in the server-state cache (other pages refresh it by this name). */
  name: string;
  /** The request of the applied filters (non-empty ones only) and, with server paging, the page. */
  request: RequestSpec | ((filters: FilterValues, page: { page: number; pageSize: number }) => RequestSpec);
  /**
   * Loads the answer of `request` itself (a list the service gives in several calls, one per
   * company); the request then names the list in the cache.
   */
  load?: (api: BlocksApi, request: RequestSpec) => Promise<unknown>;
  /**
   * Rows of the answer (defaults to a bare array, `rows` or `data`), given the applied filters: a
   * client-side filter or a narrowing of the page (which may give its own total).
   */
  read?: ReadRows<T>;
  paging?: Paging;
  /** No request until this holds (a report that needs a warehouse first). */
  enabled?: (filters: FilterValues) => boolean;
  rowKey?: (record: T) => string;
  filters?: ListFilter[];
  initialFilters?: FilterValues;
  /** A "Reset" button that brings back the initial filters. */
  resettable?: boolean;
  columns: readonly TableColumn<T>[];
  /** Row buttons, in an actions column kept in view at the right. */
  rowActions?: (record: T, ctx: ListContext<T>) => ReactNode;
  /** Declared header menus: creation, import with its template, export (CSV of the rows or downloads). */
  menus?: HeaderMenus<T, ListContext<T>>;
  /** Further header buttons before the menus. */
  headerActions?: (ctx: ListContext<T>) => ReactNode;
  /** With it the rows can be selected; shown above the table while any is. */
  bulkActions?: (ctx: ListContext<T>) => ReactNode;
  /** Which rows can be selected (all by default); the header box selects only these. */
  selectable?: (record: T) => boolean;
  /** A batch menu over the selected rows, always shown (disabled while none is selected). */
  bulkMenu?: { label: string; items: MenuAction<ListContext<T>>[] };
  /** Called with the rows shown after each load (a page that loads more about them). */
  onRows?: (rows: readonly T[]) => void;
  rowStyle?: (record: T) => CSSProperties | undefined;
  /** A click on a row (selects the record a side column shows). */
  onRowClick?: (record: T) => void;
  /** A column beside the list (the record the list selected); the list keeps `listWidth` pixels. */
  aside?: { content: ReactNode; listWidth?: number };
  /** Above the table, from the rows shown (totals of a report). */
  summary?: (rows: readonly T[], answer: unknown) => ReactNode;
  /** Below the table. */
  footer?: ReactNode;
  /** Between the header and the filters (a creation box that stays while the list fails). */
  intro?: ReactNode;
  /** The empty table's content from the list's state (an offer to create, or to clear the filters). */
  emptyState?: (ctx: ListContext<T>) => ReactNode;
  size?: 'small' | 'middle';
  testId?: string;
  /** Loads again every so many milliseconds while given (a task list followed while it is shown). */
  refetchEvery?: number;
}

const defaultRowKey = (record: unknown) => String((record as { id?: unknown })?.id ?? '');
const DEFAULT_PAGE_SIZE = 20;

/** The non-empty filters, texts trimmed. */
export function appliedOf(values: FilterValues): FilterValues {
  const out: FilterValues = {};
  for (const [k, v] of Object.entries(values)) {
    const value = typeof v === 'string' ? v.trim() : v;
    if (value !== '' && value !== undefined && value !== null) out[k] = value;
  }
  return out;
}

const isLive = (f: ListFilter) => f.live ?? f.kind !== 'search';

/**
 * Draft and applied filters: a live filter applies on its own (typed search text stays a draft), a
 * cleared search applies at once, "Search" applies the whole draft. Any change of the applied filters
 * goes back to page 1.
 */
export function useListFilters(filters: readonly ListFilter[] | undefined, initial: FilterValues = {}) {
  const [draft, setDraft] = useState<FilterValues>(initial);
  const [applied, setAppliedState] = useState<FilterValues>(() => appliedOf(initial));
  const [page, setPage] = useState(1);
  const setApplied = useCallback((next: FilterValues) => {
    setAppliedState(next);
    setPage(1);
  }, []);
  const set = (patch: FilterValues, opts?: { now?: boolean }) => {
    setDraft((old) => ({ ...old, ...patch }));
    const applyNow: FilterValues = opts?.now ? { ...patch } : {};
    for (const f of filters ?? []) {
      if (!(f.key in patch)) continue;
      const value = patch[f.key];
      const cleared = value === '' || value === undefined || value === null;
      if (isLive(f) || cleared) applyNow[f.key] = value;
    }
    if (Object.keys(applyNow).length > 0) setApplied(appliedOf({ ...applied, ...applyNow }));
  };
  const apply = () => setApplied(appliedOf(draft));
  const reset = () => {
    setDraft(initial);
    setApplied(appliedOf(initial));
  };
  return { draft, applied, set, apply, reset, page, setPage };
}

export function ListBlock<T extends object>(props: ListBlockProps<T>) {
  const api = useBlocksApi();
  const shared = useShared();
  const sharedText = useSharedText();
  const t = props.texts ?? {};
  const rowKey = props.rowKey ?? defaultRowKey;
  const paging: Paging = props.paging ?? { mode: 'client' };
  const [pageSize, setPageSize] = useState(
    paging.mode === 'none' ? 0 : (paging.pageSize ?? DEFAULT_PAGE_SIZE),
  );
  const { draft, applied, set, apply, reset, page, setPage } = useListFilters(
    props.filters,
    props.initialFilters,
  );
  const [selectedKeys, setSelectedKeys] = useState<string[]>([]);
  const [selected, setSelected] = useState<T[]>([]);

  const sent = paging.mode === 'server' ? { page, pageSize } : { page: 1, pageSize: 0 };
  const request = typeof props.request === 'function' ? props.request(applied, sent) : props.request;
  const enabled = props.enabled?.(applied) ?? true;
  const query = useQuery({
    queryKey: [props.name, request],
    queryFn: () => (props.load ? props.load(api, request) : sendRequest(api, request)),
    enabled,
    placeholderData: keepPreviousData,
    // The page offers a retry; a silent one would hide the failure for seconds.
    retry: false,
    refetchInterval: props.refetchEvery ?? false,
    refetchIntervalInBackground: false,
  });

  // The rows of the last good answer stay under the failure bar.
  const lastGood = useRef<{ answer: unknown } | null>(null);
  if (query.data !== undefined && !query.isError) lastGood.current = { answer: query.data };
  const answer = query.isError ? lastGood.current?.answer : query.data;
  const { rows: allRows, total } = useMemo((): Page<T> => {
    if (answer === undefined) return { rows: [], total: 0, page: 1, pageSize };
    const read = props.read?.(answer, applied);
    const own = read === undefined || Array.isArray(read) ? undefined : read;
    const rows = own?.rows ?? (read as T[] | undefined) ?? listItems<T>(answer);
    if (paging.mode === 'server') {
      const p = readPage<T>(answer, { page, pageSize });
      return { ...p, rows, total: own?.total ?? p.total };
    }
    return { rows, total: rows.length, page: 1, pageSize };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [answer, applied, paging.mode, page, pageSize]);
  const rows = useMemo(
    () => (paging.mode === 'client' ? allRows.slice((page - 1) * pageSize, page * pageSize) : allRows),
    [allRows, paging.mode, page, pageSize],
  );

  const failure = query.isError
    ? typeof t.loadFailed === 'function'
      ? t.loadFailed(failureParts(query.error))
      : fillText(
          t.loadFailed ?? `${shared('messages.loadFailed')}: {{status}} {{body}}`,
          failureParts(query.error),
        ).trim()
    : null;
  const { refetch } = query;
  const reload = useCallback(async () => {
    await refetch();
  }, [refetch]);
  const clearSelection = useCallback(() => {
    setSelectedKeys([]);
    setSelected([]);
  }, []);
  // Every load starts without a selection: the rows it held may be gone (an equal answer too).
  useEffect(clearSelection, [query.dataUpdatedAt, clearSelection]);
  const onRows = props.onRows;
  useEffect(() => onRows?.(rows), [rows, onRows]);
  // A selection acts on rows that are shown: rows a client-side filter hid drop out of it.
  const shownSelected = useMemo(() => {
    const shown = new Set(allRows.map(rowKey));
    return selected.filter((r) => shown.has(rowKey(r)));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [allRows, selected]);
  const ctx: ListContext<T> = {
    reload,
    applied,
    rows: allRows,
    selected: shownSelected,
    clearSelection,
    setFilters: set,
  };
  const ctxRef = useRef(ctx);
  ctxRef.current = ctx;

  const columns = useMemo<TableColumn<T>[]>(() => {
    if (!props.rowActions) return [...props.columns];
    const rowActions = props.rowActions;
    return [
      ...props.columns,
      {
        key: '__actions',
        label: shared('actions.operation'),
        fixed: 'right',
        render: (record: T) => (
          <Flex gap={4} wrap={false}>
            {rowActions(record, ctxRef.current)}
          </Flex>
        ),
      },
    ];
  }, [props.columns, props.rowActions, shared]);

  const refresh = () => {
    // Refresh also takes up a typed search that was not submitted yet.
    const next = appliedOf(draft);
    if (JSON.stringify(next) === JSON.stringify(applied)) void reload();
    else apply();
  };
  const needsSearchButton = props.filters?.some((f) => !isLive(f));
  const loading = enabled && query.isFetching;
  return (
    <ListView<T>
      testId={props.testId}
      title={props.title}
      description={props.description}
      actions={
        <>
          {props.headerActions?.(ctx)}
          {props.menus && (
            <HeaderMenuBar<T, ListContext<T>>
              menus={props.menus}
              ctx={ctx}
              columns={props.columns}
              texts={{
                import: sharedText('actions.import', '导入'),
                export: sharedText('actions.export', '导出'),
                create: shared('actions.new'),
              }}
            />
          )}
          <Button icon={<ReloadOutlined />} onClick={refresh} disabled={loading}>
            {t.refresh ?? shared('actions.refresh')}
          </Button>
        </>
      }
      filters={
        props.filters && props.filters.length > 0 ? (
          <>
            {props.filters.map((f) => (
              <FilterControl
                key={f.key}
                filter={
                  f.optionsFrom ? { ...f, options: [...(f.options ?? []), ...f.optionsFrom(answer)] } : f
                }
                value={draft[f.key]}
                onChange={(v) => set({ [f.key]: v })}
                context={{ values: draft, set, apply }}
                onSubmit={apply}
              />
            ))}
            {needsSearchButton && (
              <Button type={props.resettable ? 'primary' : 'default'} onClick={apply}>
                {t.search ?? shared('actions.search')}
              </Button>
            )}
            {props.resettable && (
              <Button onClick={reset}>{t.reset ?? sharedText('actions.reset', '重置')}</Button>
            )}
          </>
        ) : undefined
      }
      failure={failure}
      onRetry={() => void reload()}
      loading={loading}
      bulkBar={
        props.bulkMenu || (props.bulkActions && shownSelected.length > 0) ? (
          <>
            {props.bulkMenu && (
              <BatchMenu
                label={props.bulkMenu.label}
                actions={props.bulkMenu.items}
                ctx={ctx}
                count={shownSelected.length}
              />
            )}
            <Typography.Text type={shownSelected.length > 0 ? undefined : 'secondary'}>
              {sharedText('list.selected', '已选 {{count}} 项', { count: shownSelected.length })}
            </Typography.Text>
            {shownSelected.length > 0 && props.bulkActions?.(ctx)}
            {shownSelected.length > 0 && (
              <Button size="small" type="link" onClick={clearSelection}>
                {sharedText('list.clearSelection', '取消选择')}
              </Button>
            )}
          </>
        ) : undefined
      }
      summary={props.summary && answer !== undefined ? props.summary(allRows, answer) : undefined}
      rows={rows}
      columns={columns}
      rowKey={rowKey}
      size={props.size}
      empty={props.emptyState?.(ctx) ?? t.empty ?? shared('messages.noData')}
      selection={
        props.bulkActions || props.bulkMenu
          ? {
              keys: selectedKeys,
              selectable: props.selectable,
              onChange: (keys, records) => {
                setSelectedKeys(keys);
                setSelected(records);
              },
            }
          : undefined
      }
      rowStyle={props.rowStyle}
      onRowClick={props.onRowClick}
      aside={props.aside}
      pager={
        paging.mode !== 'none'
          ? {
              style: paging.pager ?? 'full',
              page,
              pageSize,
              total,
              prev: t.prev,
              next: t.next,
              totalText: t.total,
              onChange: (next, size) => {
                if (size !== pageSize) {
                  setPageSize(size);
                  setPage(1);
                } else setPage(next);
              },
            }
          : undefined
      }
      footer={props.footer}
      intro={props.intro}
    />
  );
}

export interface ListViewProps<T> {
  title: ReactNode;
  description?: ReactNode;
  /** Header buttons (the page's menus and refresh). */
  actions?: ReactNode;
  filters?: ReactNode;
  /** The failure of the last load: shown with a retry, the rows of the last good load stay. */
  failure: string | null;
  onRetry: () => void;
  loading: boolean;
  bulkBar?: ReactNode;
  summary?: ReactNode;
  rows: readonly T[];
  columns: readonly TableColumn<T>[];
  rowKey: (record: T) => string;
  size?: 'small' | 'middle';
  empty: ReactNode;
  selection?: DataTableProps<T>['selection'];
  pager?: {
    style?: PagerStyle;
    page: number;
    pageSize: number;
    total: number;
    onChange: (page: number, size: number) => void;
    prev?: string;
    next?: string;
    totalText?: string;
  };
  rowStyle?: (record: T) => CSSProperties | undefined;
  onRowClick?: (record: T) => void;
  footer?: ReactNode;
  /** Between the header and the filters. */
  intro?: ReactNode;
  /** A column beside the list (the record the list selected); the list keeps `listWidth` pixels. */
  aside?: { content: ReactNode; listWidth?: number };
  testId?: string;
}

/** What every list page shows, in one order; the header stays whatever the load did. */
export function ListView<T extends object>(props: ListViewProps<T>) {
  const sharedText = useSharedText();
  const body = (
    <>
      {props.filters && (
        <Flex wrap gap={8} align="center" style={{ marginBottom: 12 }}>
          {props.filters}
        </Flex>
      )}
      {props.failure && (
        <Alert
          type="error"
          showIcon
          role="alert"
          title={props.failure}
          style={{ marginBottom: 12 }}
          action={
            <Button size="small" onClick={props.onRetry} loading={props.loading}>
              {sharedText('actions.retry', '重试')}
            </Button>
          }
        />
      )}
      {props.bulkBar && (
        <Flex gap={8} align="center" wrap style={{ marginBottom: 12 }} data-testid="list-bulk-bar">
          {props.bulkBar}
        </Flex>
      )}
      {props.summary && (
        <Flex wrap gap={16} align="center" style={{ marginBottom: 12 }} data-testid="report-summary">
          {props.summary}
        </Flex>
      )}
      <DataTable<T>
        rows={props.rows}
        columns={props.columns}
        rowKey={props.rowKey}
        loading={props.loading}
        size={props.size}
        // A failed load never says "no data".
        empty={props.failure ?? props.empty}
        selection={props.selection}
        rowStyle={props.rowStyle}
        onRowClick={props.onRowClick}
      />
      {props.pager?.style === 'simple' && <SimplePager {...props.pager} testId={props.testId} />}
      {props.pager && props.pager.style !== 'simple' && props.pager.total > 0 && (
        <Flex justify="flex-end" style={{ marginTop: 12 }}>
          <Pagination
            size="small"
            current={props.pager.page}
            pageSize={props.pager.pageSize}
            total={props.pager.total}
            showSizeChanger
            pageSizeOptions={[10, 20, 50, 100]}
            showTotal={(n) =>
              props.pager?.totalText
                ? fillText(props.pager.totalText, { total: n })
                : sharedText('list.total', '共 {{total}} 条', { total: n })
            }
            onChange={props.pager.onChange}
          />
        </Flex>
      )}
    </>
  );
  return (
    <PageFrame testId={props.testId}>
      <PageHeader title={props.title} description={props.description} actions={props.actions} />
      {props.intro}
      {props.aside ? (
        <Flex gap={16} align="start">
          <div style={{ width: props.aside.listWidth ?? 340, flex: 'none' }}>{body}</div>
          <div style={{ flex: 1, minWidth: 0 }}>{props.aside.content}</div>
        </Flex>
      ) : (
        body
      )}
      {props.footer}
    </PageFrame>
  );
}

/** "{{total}} in all", previous, "{page} / {pages}", next: for lists whose users page one by one. */
function SimplePager({
  page,
  pageSize,
  total,
  onChange,
  prev,
  next,
  totalText,
  testId,
}: NonNullable<ListViewProps<unknown>['pager']> & { testId?: string }) {
  const sharedText = useSharedText();
  // Icon-only buttons are named in the interface language by the component kit's own texts.
  const kitTexts = useContext(ConfigProvider.ConfigContext).locale?.Pagination;
  const pages = Math.max(1, Math.ceil((Number.isFinite(total) ? total : 0) / pageSize));
  return (
    <Flex justify="flex-end" align="center" gap={12} style={{ marginTop: 12 }}>
      <Typography.Text type="secondary">
        {totalText ? fillText(totalText, { total }) : sharedText('list.total', '共 {{total}} 条', { total })}
      </Typography.Text>
      <Button
        icon={<LeftOutlined />}
        aria-label={prev ? undefined : kitTexts?.prev_page}
        disabled={page <= 1}
        onClick={() => onChange(page - 1, pageSize)}
      >
        {prev}
      </Button>
      <span data-testid={`${testId ?? 'list'}-page`}>
        {page} / {pages}
      </span>
      <Button
        aria-label={next ? undefined : kitTexts?.next_page}
        disabled={page >= pages}
        onClick={() => onChange(Math.min(pages, page + 1), pageSize)}
      >
        {next}
        <RightOutlined />
      </Button>
    </Flex>
  );
}

function FilterControl({
  filter,
  value,
  onChange,
  context,
  onSubmit,
}: {
  filter: ListFilter;
  value: unknown;
  onChange: (v: unknown) => void;
  context: FilterContext;
  onSubmit: () => void;
}) {
  switch (filter.kind ?? 'search') {
    case 'select':
      return (
        <Select
          allowClear
          aria-label={filter.label ?? filter.placeholder}
          style={{ width: filter.width ?? 180 }}
          placeholder={filter.placeholder ?? filter.label}
          value={value === '' || value == null ? undefined : (value as string | number)}
          options={filter.options}
          onChange={(v) => onChange(v ?? '')}
        />
      );
    case 'custom':
      return <div style={{ width: filter.width ?? 220 }}>{filter.render?.(value, onChange, context)}</div>;
    default:
      return (
        <Input
          allowClear
          aria-label={filter.label ?? filter.placeholder}
          style={{ width: filter.width ?? 260 }}
          placeholder={filter.placeholder ?? filter.label}
          value={value == null ? '' : String(value)}
          onChange={(e) => onChange(e.target.value)}
          onPressEnter={onSubmit}
        />
      );
  }
}
