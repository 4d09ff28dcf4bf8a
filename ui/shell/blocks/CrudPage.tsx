import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Alert, Button, Flex, Input, Modal, Select } from 'antd';
import { DeleteOutlined, EditOutlined, PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import { joinPath } from '../api';
import { PageHeader } from './PageHeader';
import { DataTable, type TableColumn } from './DataTable';
import { FormGrid, buildBody, firstMissing, initialValues, type FieldSpec, type FormValues } from './fields';
import { RequestFailure, errorText, listItems, sendRequest, useBlocksApi, type RequestSpec } from './api';
import { confirm, type ConfirmRequest } from './dialogs';
import { toast } from './toast';
import { fillText, useShared } from './texts';

export type FilterValues = Record<string, unknown>;

export interface CrudFilter {
  key: string;
  kind?: 'search' | 'select' | 'custom';
  label?: string;
  placeholder?: string;
  options?: { value: string | number; label: ReactNode }[];
  width?: number;
  /** Reload as soon as it changes; otherwise it applies on "Search" or Enter. Search boxes never are. */
  live?: boolean;
  /** `ctx.set` changes several filters at once (a warehouse that clears its shelf). */
  render?: (value: unknown, onChange: (value: unknown) => void, ctx: FilterContext) => ReactNode;
}

export interface FilterContext {
  /** The filters as shown (not yet applied). */
  values: FilterValues;
  set: (patch: FilterValues) => void;
}

export interface CrudTexts {
  /** The creation button, e.g. "New Warehouse". */
  create?: string;
  newTitle?: string;
  editTitle?: string;
  created?: string;
  updated?: string;
  deleted?: string;
  deleteFailed?: string;
  /** "{{status}}" and "{{body}}" are filled from the failed answer. */
  saveFailed?: string;
  /** "{{status}}" is filled from the failed answer. */
  loadFailed?: string;
  empty?: ReactNode;
  search?: string;
  refresh?: string;
}

export interface RowContext {
  reload: () => Promise<void>;
  edit: () => void;
  remove: () => Promise<void>;
}

export interface CrudPageConfig<T> {
  title: string;
  description?: ReactNode;
  texts?: CrudTexts;
  /** The list request of the applied filters (non-empty ones only); the answer is a list of any shape. */
  list: RequestSpec | ((filters: FilterValues) => RequestSpec);
  /** POST here creates; PATCH and DELETE go to "{collection}/{id}" unless `itemPath` says otherwise. */
  collection: string;
  itemPath?: (record: T) => string;
  rowKey?: (record: T) => string;
  filters?: CrudFilter[];
  columns: TableColumn<T>[];
  fields: FieldSpec[];
  /** Form values of a record being edited (defaults to its fields of the same keys). */
  toForm?: (record: T) => FormValues;
  /** Starting values of a new record, e.g. the filter's warehouse. */
  newValues?: (filters: FilterValues) => FormValues;
  /** A message stops the save before any request. Runs after the required checks. */
  validate?: (values: FormValues, editing: T | null) => string | null | undefined;
  /** The request body (defaults to the trimmed, non-empty values). */
  toBody?: (values: FormValues, editing: T | null) => unknown;
  /** The delete question; without it there is no delete button. */
  deleteConfirm?: (record: T) => ConfirmRequest;
  canEdit?: boolean;
  /** Without it (read-only screens) there is no creation button. */
  canCreate?: boolean;
  /** Extra row buttons before edit and delete. */
  rowActions?: (record: T, ctx: RowContext) => ReactNode;
  /** Extra header buttons before refresh. */
  headerActions?: (ctx: { reload: () => Promise<void> }) => ReactNode;
  /** Message for a required field left empty (defaults to "{label} 必填"). */
  requiredMessage?: (field: FieldSpec) => string;
}

const defaultRowKey = (record: unknown) => String((record as { id?: unknown })?.id ?? '');

function appliedOf(values: FilterValues): FilterValues {
  const out: FilterValues = {};
  for (const [k, v] of Object.entries(values)) {
    const value = typeof v === 'string' ? v.trim() : v;
    if (value !== '' && value !== undefined && value !== null) out[k] = value;
  }
  return out;
}

function failureParts(e: unknown): { status: string; body: string } {
  if (e instanceof RequestFailure) return { status: String(e.status), body: e.bodyText };
  return { status: errorText(e), body: '' };
}

/** The reason the service gave with a refusal (its `message`), or empty. */
function refusalReason(e: unknown): string {
  if (!(e instanceof RequestFailure)) return '';
  try {
    const body: unknown = JSON.parse(e.bodyText);
    if (body && typeof body === 'object' && typeof (body as { message?: unknown }).message === 'string') {
      return (body as { message: string }).message;
    }
  } catch {
    // not JSON: no reason to show
  }
  return '';
}

/** A register screen (list, create / edit dialog, delete) from one declaration. */
export function CrudPage<T extends object>(config: CrudPageConfig<T>) {
  const api = useBlocksApi();
  const shared = useShared();
  const t = config.texts ?? {};
  const rowKey = config.rowKey ?? defaultRowKey;

  const [rows, setRows] = useState<T[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [draftFilters, setDraftFilters] = useState<FilterValues>({});
  const [applied, setApplied] = useState<FilterValues>({});
  const loadSeq = useRef(0);
  const configRef = useRef(config);
  configRef.current = config;

  const load = useCallback(
    async (filters: FilterValues) => {
      const seq = ++loadSeq.current;
      setLoading(true);
      const { list } = configRef.current;
      try {
        const answer = await sendRequest(api, typeof list === 'function' ? list(filters) : list);
        if (seq !== loadSeq.current) return;
        setRows(listItems<T>(answer));
        setLoadError(null);
      } catch (e) {
        if (seq !== loadSeq.current) return;
        // The rows of the last good load stay.
        const template = configRef.current.texts?.loadFailed ?? 'load failed: {{status}}';
        setLoadError(fillText(template, failureParts(e)).trim());
      } finally {
        if (seq === loadSeq.current) setLoading(false);
      }
    },
    [api],
  );
  const appliedKey = JSON.stringify(applied);
  useEffect(() => {
    void load(JSON.parse(appliedKey) as FilterValues);
  }, [load, appliedKey]);
  const reload = useCallback(() => load(applied), [load, applied]);

  const isLive = (f: CrudFilter) => f.live ?? f.kind !== 'search';
  const setFilters = (patch: FilterValues) => {
    const next = { ...draftFilters, ...patch };
    setDraftFilters(next);
    const touchesLive = config.filters?.some((f) => f.key in patch && isLive(f));
    if (touchesLive) setApplied(appliedOf(next));
  };
  const applyFilters = () => {
    const next = appliedOf(draftFilters);
    if (JSON.stringify(next) === appliedKey) void reload();
    else setApplied(next);
  };

  // Dialog state: null closed, else the record being edited (or "new").
  const [editing, setEditing] = useState<T | 'new' | null>(null);
  const [values, setValues] = useState<FormValues>({});
  const [saving, setSaving] = useState(false);
  const openNew = () => {
    setValues(initialValues(config.fields, config.newValues?.(applied)));
    setEditing('new');
  };
  const openEdit = (record: T) => {
    const start = config.toForm
      ? config.toForm(record)
      : Object.fromEntries(
          config.fields.map((f) => [f.key, (record as Record<string, unknown>)[f.key] ?? undefined]),
        );
    setValues(initialValues(config.fields, pickDefined(start)));
    setEditing(record);
  };
  const itemPath = (record: T) => config.itemPath?.(record) ?? joinPath(config.collection, rowKey(record));

  const save = async () => {
    const record = editing === 'new' ? null : editing;
    const missing = firstMissing(config.fields, values);
    if (missing) {
      toast.error(config.requiredMessage?.(missing) ?? `${missing.label} 必填`);
      return;
    }
    const problem = config.validate?.(values, record);
    if (problem) {
      toast.error(problem);
      return;
    }
    const body = config.toBody
      ? config.toBody(values, record)
      : buildBody(config.fields, values, { trim: true });
    setSaving(true);
    try {
      await sendRequest(
        api,
        record
          ? { method: 'PATCH', path: itemPath(record), body }
          : { method: 'POST', path: config.collection, body },
      );
      toast.success(
        record
          ? (t.updated ?? shared('messages.updateSuccess'))
          : (t.created ?? shared('messages.createSuccess')),
      );
      setEditing(null);
      void reload();
    } catch (e) {
      // The dialog stays open with its input.
      const template = t.saveFailed ?? `${shared('messages.saveFailed')}: {{status}} {{body}}`;
      toast.error(fillText(template, failureParts(e)).trim());
    } finally {
      setSaving(false);
    }
  };

  const remove = async (record: T) => {
    if (!config.deleteConfirm) return;
    const question = config.deleteConfirm(record);
    const ok = await confirm({ kind: 'danger', confirmText: shared('actions.delete'), ...question });
    if (!ok) return;
    try {
      await sendRequest(api, { method: 'DELETE', path: itemPath(record) });
      toast.success(t.deleted ?? shared('messages.deleteSuccess'));
      void reload();
    } catch (e) {
      // A refusal says why (a warehouse that still holds stock); the user sees it with the failure.
      const failed = t.deleteFailed ?? shared('messages.deleteFailed');
      const reason = refusalReason(e);
      toast.error(reason ? `${failed}: ${reason}` : failed);
    }
  };

  const columns = useMemo<TableColumn<T>[]>(() => {
    const canEdit = config.canEdit ?? true;
    const hasActions = canEdit || config.deleteConfirm || config.rowActions;
    if (!hasActions) return config.columns;
    return [
      ...config.columns,
      {
        key: '__actions',
        label: shared('actions.operation'),
        render: (record: T) => (
          <Flex gap={4}>
            {config.rowActions?.(record, {
              reload,
              edit: () => openEdit(record),
              remove: () => remove(record),
            })}
            {canEdit && (
              <Button
                size="small"
                type="text"
                icon={<EditOutlined />}
                aria-label={shared('actions.edit')}
                title={shared('actions.edit')}
                onClick={() => openEdit(record)}
              />
            )}
            {config.deleteConfirm && (
              <Button
                size="small"
                type="text"
                danger
                icon={<DeleteOutlined />}
                aria-label={shared('actions.delete')}
                title={shared('actions.delete')}
                onClick={() => void remove(record)}
              />
            )}
          </Flex>
        ),
      },
    ];
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [config.columns, config.canEdit, config.deleteConfirm, config.rowActions, reload, shared]);

  const needsSearchButton = config.filters?.some((f) => !isLive(f));
  const isEdit = editing !== null && editing !== 'new';
  return (
    <div>
      <PageHeader
        title={config.title}
        description={config.description}
        actions={
          <>
            {config.headerActions?.({ reload })}
            {/* Refresh also takes up a typed search that was not submitted yet. */}
            <Button icon={<ReloadOutlined />} onClick={applyFilters}>
              {t.refresh ?? shared('actions.refresh')}
            </Button>
            {(config.canCreate ?? true) && (
              <Button type="primary" icon={<PlusOutlined />} onClick={openNew}>
                {t.create ?? shared('actions.new')}
              </Button>
            )}
          </>
        }
      />
      {config.filters && config.filters.length > 0 && (
        <Flex wrap gap={8} align="center" style={{ marginBottom: 12 }}>
          {config.filters.map((f) => (
            <FilterControl
              key={f.key}
              filter={f}
              value={draftFilters[f.key]}
              onChange={(v) => setFilters({ [f.key]: v })}
              context={{ values: draftFilters, set: setFilters }}
              onSubmit={applyFilters}
            />
          ))}
          {needsSearchButton && (
            <Button onClick={applyFilters}>{t.search ?? shared('actions.search')}</Button>
          )}
        </Flex>
      )}
      {loadError && <Alert type="error" showIcon title={loadError} style={{ marginBottom: 12 }} />}
      <DataTable<T>
        rows={rows}
        columns={columns}
        rowKey={rowKey}
        loading={loading}
        empty={t.empty ?? shared('messages.noData')}
      />
      <Modal
        open={editing !== null}
        width={720}
        title={
          isEdit ? (t.editTitle ?? shared('actions.edit')) : (t.newTitle ?? t.create ?? shared('actions.new'))
        }
        onCancel={() => setEditing(null)}
        destroyOnHidden
        footer={[
          <Button key="cancel" onClick={() => setEditing(null)}>
            {shared('actions.cancel')}
          </Button>,
          <Button key="save" type="primary" loading={saving} onClick={() => void save()}>
            {isEdit ? shared('actions.save') : shared('actions.create')}
          </Button>,
        ]}
      >
        <FormGrid
          fields={config.fields.map((f) => (isEdit && f.lockedOnEdit ? { ...f, disabled: true } : f))}
          values={values}
          onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
          idPrefix="crud"
        />
      </Modal>
    </div>
  );
}

function pickDefined(values: FormValues): FormValues {
  return Object.fromEntries(Object.entries(values).filter(([, v]) => v !== undefined && v !== null));
}

function FilterControl({
  filter,
  value,
  onChange,
  context,
  onSubmit,
}: {
  filter: CrudFilter;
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
          aria-label={filter.label}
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
