import { useMemo, useState, type ReactNode } from 'react';
import { Alert, Button, Flex, Input, Modal, Pagination, Select, Spin } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import type { ButtonColorType } from 'antd/es/button/buttonHelpers';
import { PageHeader } from './PageHeader';
import { DataTable, cellValue, sortRows, type SortState, type TableColumn } from './DataTable';
import { EditableCell, type EditableSpec } from './EditableCell';
import { ColumnChooser } from './ColumnChooser';
import { useColumnPrefs } from './columnPrefs';
import { FormGrid, buildBody, firstMissing, initialValues, type FieldSpec, type FormValues } from './fields';
import { errorText } from './api';
import { toast } from './toast';
import { useCommonText } from './texts';

export interface ResourceColumn<T> extends TableColumn<T> {
  editable?: EditableSpec<T>;
}

export interface ListFilter {
  key: string;
  label: string;
  options: { value: string; label: ReactNode }[];
}

export interface BulkAction<T> {
  key: string;
  label: ReactNode;
  color?: ButtonColorType;
  icon?: ReactNode;
  onAction: (selected: T[]) => Promise<unknown> | unknown;
}

export interface CreateForm {
  buttonLabel?: ReactNode;
  fields: FieldSpec[];
  create: (body: FormValues) => Promise<unknown>;
}

export type ActiveFilters = Record<string, string>;

export interface ResourceListConfig<T> {
  title: string;
  description?: ReactNode;
  /** The first element names the list (cache prefix and column preference key). */
  queryKey: readonly unknown[];
  /** Receives the active filters, or nothing when none is set. */
  list: (filters?: ActiveFilters) => Promise<T[]>;
  columns: ResourceColumn<T>[];
  /** Identifies a row (defaults to its `id`). */
  rowKey?: (record: T) => string;
  searchKeys?: string[];
  filters?: ListFilter[];
  /** Every column sorts unless it says `sortable: false`. */
  sortable?: boolean;
  pagination?: { pageSize: number };
  selectionMode?: 'none' | 'multiple';
  bulkActions?: BulkAction<T>[];
  rowActions?: (record: T) => ReactNode;
  /** Extra controls in the header, left of the create button. */
  toolbar?: ReactNode;
  columnPrefs?: boolean;
  createForm?: CreateForm;
  emptyContent?: ReactNode;
  /** Height of the table body when the rows are many (virtual scrolling). */
  height?: number;
}

const defaultRowKey = (record: unknown) => String((record as { id?: unknown })?.id ?? '');

/** Keeps records where any search key's value contains the text, ignoring case. */
export function searchRows<T>(rows: readonly T[], keys: readonly string[], search: string): readonly T[] {
  const needle = search.trim().toLowerCase();
  if (!needle || keys.length === 0) return rows;
  return rows.filter((r) =>
    keys.some((k) => {
      const v = (r as Record<string, unknown>)[k];
      return v != null && String(v).toLowerCase().includes(needle);
    }),
  );
}

/** Clamps a page number to the pages there are. */
export function clampPage(page: number, total: number, pageSize: number): number {
  const pages = Math.max(1, Math.ceil(total / pageSize));
  return Math.min(Math.max(1, page), pages);
}

/** A whole list page from one declaration. */
export function ResourceListPage<T extends object>(config: ResourceListConfig<T>) {
  const text = useCommonText();
  const queryClient = useQueryClient();
  const rowKey = config.rowKey ?? defaultRowKey;
  const listName = String(config.queryKey[0]);

  const [filterValues, setFilterValues] = useState<ActiveFilters>({});
  const active = useMemo(() => {
    const out: ActiveFilters = {};
    for (const [k, v] of Object.entries(filterValues)) if (v !== '' && v != null) out[k] = v;
    return out;
  }, [filterValues]);
  const hasActive = Object.keys(active).length > 0;
  const query = useQuery({
    queryKey: hasActive ? [...config.queryKey, active] : [...config.queryKey],
    queryFn: () => (hasActive ? config.list(active) : config.list()),
  });
  const refresh = () => queryClient.invalidateQueries({ queryKey: [...config.queryKey] });

  const [search, setSearch] = useState('');
  const [sort, setSort] = useState<SortState | null>(null);
  const [page, setPage] = useState(1);
  const [hidden, setHidden] = useColumnPrefs(listName, Boolean(config.columnPrefs));
  const [selectedKeys, setSelectedKeys] = useState<string[]>([]);
  const [running, setRunning] = useState<string | null>(null);

  const sortableColumn = (c: ResourceColumn<T>) => c.sortable ?? Boolean(config.sortable);
  const rows = useMemo(() => {
    let out = searchRows(query.data ?? [], config.searchKeys ?? [], search);
    const column = sort && config.columns.find((c) => c.key === sort.key);
    if (sort && column) out = sortRows(out, column, sort.order);
    return out;
  }, [query.data, config.searchKeys, config.columns, search, sort]);

  const pageSize = config.pagination?.pageSize;
  const currentPage = pageSize ? clampPage(page, rows.length, pageSize) : 1;
  const shownRows = pageSize ? rows.slice((currentPage - 1) * pageSize, currentPage * pageSize) : rows;

  const columns = useMemo(() => {
    const visible = config.columns.filter((c) => !config.columnPrefs || !hidden.includes(c.key));
    const out: TableColumn<T>[] = visible.map((c) => ({
      ...c,
      sortable: sortableColumn(c),
      render: c.editable
        ? (record: T, index: number) => (
            <EditableCell
              record={record}
              spec={c.editable!}
              value={cellValue(record, c)}
              onSaved={() => void refresh()}
            >
              {c.render ? c.render(record, index) : ((cellValue(record, c) as ReactNode) ?? '-')}
            </EditableCell>
          )
        : c.render,
    }));
    if (config.rowActions) {
      const actions = config.rowActions;
      out.push({ key: '__actions', label: text('resourceList.actions'), render: (r) => actions(r) });
    }
    return out;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [config.columns, config.columnPrefs, config.rowActions, config.sortable, hidden, text]);

  const selectedRecords = useMemo(() => {
    const keys = new Set(selectedKeys);
    return (query.data ?? []).filter((r) => keys.has(rowKey(r)));
  }, [query.data, selectedKeys, rowKey]);

  const runBulk = async (action: BulkAction<T>) => {
    setRunning(action.key);
    try {
      await action.onAction(selectedRecords);
      setSelectedKeys([]);
      await refresh();
    } catch (e) {
      toast.error(text('resourceList.actionFailed', { error: errorText(e) }));
    } finally {
      setRunning(null);
    }
  };

  const header = (
    <PageHeader
      title={config.title}
      description={config.description}
      actions={
        (config.toolbar || config.createForm) && (
          <>
            {config.toolbar}
            {config.createForm && (
              <CreateButton form={config.createForm} title={config.title} onCreated={refresh} />
            )}
          </>
        )
      }
    />
  );

  if (query.isError) {
    return (
      <div>
        {header}
        <Alert
          type="error"
          showIcon
          title={text('resourceList.loadFailed', { error: errorText(query.error) })}
        />
      </div>
    );
  }

  return (
    <div>
      {header}
      <Flex wrap gap={8} align="center" style={{ marginBottom: 12 }}>
        {config.searchKeys && config.searchKeys.length > 0 && (
          <Input.Search
            allowClear
            style={{ width: 260 }}
            placeholder={text('resourceList.search')}
            aria-label={text('resourceList.search')}
            value={search}
            onChange={(e) => {
              setSearch(e.target.value);
              setPage(1);
            }}
          />
        )}
        {config.filters?.map((f) => (
          <Select
            key={f.key}
            style={{ minWidth: 140 }}
            aria-label={f.label}
            prefix={`${f.label}:`}
            value={filterValues[f.key] ?? ''}
            options={[{ value: '', label: text('resourceList.all') }, ...f.options]}
            onChange={(v: string) => {
              setFilterValues((old) => ({ ...old, [f.key]: v }));
              setPage(1);
            }}
          />
        ))}
        <div style={{ flex: 1 }} />
        {config.columnPrefs && (
          <ColumnChooser columns={config.columns} hidden={hidden} onChange={setHidden} />
        )}
      </Flex>
      {config.selectionMode === 'multiple' && selectedKeys.length > 0 && (
        <Flex wrap gap={8} align="center" style={{ marginBottom: 12 }} role="toolbar">
          <span>{text('resourceList.selected', { count: selectedKeys.length })}</span>
          {config.bulkActions?.map((a) => (
            <Button
              key={a.key}
              color={a.color ?? 'primary'}
              variant="solid"
              icon={a.icon}
              loading={running === a.key}
              disabled={running !== null}
              onClick={() => void runBulk(a)}
            >
              {a.label}
            </Button>
          ))}
          <Button onClick={() => setSelectedKeys([])}>{text('resourceList.clearSelection')}</Button>
        </Flex>
      )}
      {query.isPending ? (
        <Flex justify="center" style={{ padding: 48 }}>
          <Spin />
        </Flex>
      ) : (
        <DataTable<T>
          rows={shownRows}
          columns={columns}
          rowKey={rowKey}
          empty={config.emptyContent ?? text('resourceList.empty')}
          height={config.height}
          sort={sort}
          onSortChange={setSort}
          selection={
            config.selectionMode === 'multiple'
              ? { keys: selectedKeys, onChange: (keys) => setSelectedKeys(keys) }
              : undefined
          }
        />
      )}
      {pageSize && rows.length > pageSize && (
        <Flex justify="flex-end" style={{ marginTop: 12 }}>
          <Pagination
            current={currentPage}
            pageSize={pageSize}
            total={rows.length}
            showSizeChanger={false}
            onChange={setPage}
          />
        </Flex>
      )}
    </div>
  );
}

function CreateButton({
  form,
  title,
  onCreated,
}: {
  form: CreateForm;
  title: string;
  onCreated: () => Promise<unknown>;
}) {
  const text = useCommonText();
  const [open, setOpen] = useState(false);
  const [values, setValues] = useState<FormValues>(() => initialValues(form.fields));
  const [busy, setBusy] = useState(false);
  const submit = async () => {
    const missing = firstMissing(form.fields, values);
    if (missing) {
      toast.error(text('resourceList.required', { field: missing.label }));
      return;
    }
    setBusy(true);
    try {
      await toast.promise(form.create(buildBody(form.fields, values)), {
        loading: text('resourceList.creating'),
        success: text('resourceList.created'),
        error: (e) => text('resourceList.failed', { error: errorText(e) }),
      });
      setOpen(false);
      setValues(initialValues(form.fields));
      await onCreated();
    } catch {
      // The notice says why; the dialog keeps its input.
    } finally {
      setBusy(false);
    }
  };
  return (
    <>
      <Button type="primary" icon={<PlusOutlined />} onClick={() => setOpen(true)}>
        {form.buttonLabel ?? text('resourceList.new')}
      </Button>
      <Modal
        open={open}
        width={720}
        title={text('resourceList.newTitle', { title })}
        onCancel={() => setOpen(false)}
        footer={[
          <Button key="cancel" onClick={() => setOpen(false)}>
            {text('resourceList.cancel')}
          </Button>,
          <Button key="create" type="primary" loading={busy} onClick={() => void submit()}>
            {text('resourceList.create')}
          </Button>,
        ]}
      >
        <FormGrid
          fields={form.fields}
          values={values}
          onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
          idPrefix="create"
        />
      </Modal>
    </>
  );
}
