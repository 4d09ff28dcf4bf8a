import { useMemo, useState, type ReactNode } from 'react';
import { Button, Modal } from 'antd';
import { DeleteOutlined, EditOutlined, PlusOutlined } from '@ant-design/icons';
import { failureText, joinPath } from '../api';
import type { TableColumn } from './DataTable';
import { FormGrid, buildBody, firstMissing, initialValues, type FieldSpec, type FormValues } from './fields';
import { failureParts, sendRequest, useBlocksApi, type RequestSpec } from './api';
import { confirm, type ConfirmRequest } from './dialogs';
import { toast } from './toast';
import { fillText, useShared } from './texts';
import {
  ListBlock,
  type FilterValues,
  type ListContext,
  type ListFilter,
  type ListTexts,
  type Paging,
} from './ListBlock';

export type { FilterValues };
export type CrudFilter = ListFilter;

export interface CrudTexts extends ListTexts {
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
}

export interface RowContext {
  reload: () => Promise<void>;
  edit: () => void;
  remove: () => Promise<void>;
  /** Opens the creation dialog with these values filled (a sub-record of this row). */
  createWith: (values: FormValues) => void;
}

export interface CrudPageConfig<T> {
  title: string;
  description?: ReactNode;
  texts?: CrudTexts;
  /** Cache name of the list (defaults to the collection path). */
  name?: string;
  /** The list request of the applied filters (non-empty ones only); the answer is a list of any shape. */
  list: RequestSpec | ((filters: FilterValues, page: { page: number; pageSize: number }) => RequestSpec);
  paging?: Paging;
  /** POST here creates; PATCH and DELETE go to "{collection}/{id}" unless `itemPath` says otherwise. */
  collection: string;
  itemPath?: (record: T) => string;
  rowKey?: (record: T) => string;
  filters?: CrudFilter[];
  initialFilters?: FilterValues;
  columns: TableColumn<T>[];
  fields: FieldSpec[];
  /** Form values of a record being edited (defaults to its fields of the same keys). */
  toForm?: (record: T) => FormValues;
  /** Starting values of a new record, e.g. the filter's warehouse. */
  newValues?: (filters: FilterValues) => FormValues;
  /** A message stops the save before any request. Runs after the required checks. */
  validate?: (values: FormValues, editing: T | null) => string | null | undefined;
  /** The request body (defaults to the trimmed values; an edit sends cleared fields as null). */
  toBody?: (values: FormValues, editing: T | null) => unknown;
  /** Rows of the list answer (defaults to a bare array, `rows` or `data`). */
  read?: (answer: unknown) => T[];
  /** A message refuses the delete at once, before the question (a category with children). */
  refuseDelete?: (record: T) => string | null | undefined;
  /** The delete question; without it there is no delete button. */
  deleteConfirm?: (record: T) => ConfirmRequest;
  canEdit?: boolean;
  /** Without it (read-only screens) there is no creation button. */
  canCreate?: boolean;
  /** Extra row buttons before edit and delete. */
  rowActions?: (record: T, ctx: RowContext) => ReactNode;
  /** Extra header buttons before refresh. */
  headerActions?: (ctx: ListContext<T>) => ReactNode;
  /** Message for a required field left empty (defaults to "{label} 必填"). */
  requiredMessage?: (field: FieldSpec) => string;
}

const defaultRowKey = (record: unknown) => String((record as { id?: unknown })?.id ?? '');

/** A register screen (the list block plus a create / edit dialog and delete) from one declaration. */
export function CrudPage<T extends object>(config: CrudPageConfig<T>) {
  const api = useBlocksApi();
  const shared = useShared();
  const t = config.texts ?? {};
  const rowKey = config.rowKey ?? defaultRowKey;

  // Dialog state: null closed, else the record being edited (or "new").
  const [editing, setEditing] = useState<{ record: T | null; reload: () => Promise<void> } | null>(null);
  const [values, setValues] = useState<FormValues>({});
  const [saving, setSaving] = useState(false);
  const openNew = (ctx: ListContext<T>, start?: FormValues) => {
    setValues(initialValues(config.fields, { ...config.newValues?.(ctx.applied), ...start }));
    setEditing({ record: null, reload: ctx.reload });
  };
  const openEdit = (record: T, reload: () => Promise<void>) => {
    const start = config.toForm
      ? config.toForm(record)
      : Object.fromEntries(
          config.fields.map((f) => [f.key, (record as Record<string, unknown>)[f.key] ?? undefined]),
        );
    setValues(initialValues(config.fields, pickDefined(start)));
    setEditing({ record, reload });
  };
  const itemPath = (record: T) => config.itemPath?.(record) ?? joinPath(config.collection, rowKey(record));

  const save = async () => {
    if (!editing) return;
    const { record, reload } = editing;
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
      : buildBody(config.fields, values, { trim: true, clearedAsNull: record !== null });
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

  const remove = async (record: T, reload: () => Promise<void>) => {
    if (!config.deleteConfirm) return;
    const refused = config.refuseDelete?.(record);
    if (refused) {
      toast.error(refused);
      return;
    }
    const question = config.deleteConfirm(record);
    const ok = await confirm({ kind: 'danger', confirmText: shared('actions.delete'), ...question });
    if (!ok) return;
    try {
      await sendRequest(api, { method: 'DELETE', path: itemPath(record) });
      toast.success(t.deleted ?? shared('messages.deleteSuccess'));
      void reload();
    } catch (e) {
      // The service's refusal says why (a warehouse still holding stock).
      toast.error(failureText(t.deleteFailed ?? shared('messages.deleteFailed'), e));
    }
  };

  const canEdit = config.canEdit ?? true;
  const hasActions = canEdit || config.deleteConfirm || config.rowActions;
  const rowActions = hasActions
    ? (record: T, ctx: ListContext<T>) => (
        <>
          {config.rowActions?.(record, {
            reload: ctx.reload,
            edit: () => openEdit(record, ctx.reload),
            remove: () => remove(record, ctx.reload),
            createWith: (start) => openNew(ctx, start),
          })}
          {canEdit && (
            <Button
              size="small"
              type="text"
              icon={<EditOutlined />}
              aria-label={shared('actions.edit')}
              title={shared('actions.edit')}
              onClick={() => openEdit(record, ctx.reload)}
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
              onClick={() => void remove(record, ctx.reload)}
            />
          )}
        </>
      )
    : undefined;

  const isEdit = editing !== null && editing.record !== null;
  const formFields = useMemo(
    () => config.fields.map((f) => (isEdit && f.lockedOnEdit ? { ...f, disabled: true } : f)),
    [config.fields, isEdit],
  );
  return (
    <>
      <ListBlock<T>
        title={config.title}
        description={config.description}
        texts={t}
        name={config.name ?? config.collection}
        request={config.list}
        read={config.read}
        paging={config.paging}
        rowKey={rowKey}
        filters={config.filters}
        initialFilters={config.initialFilters}
        columns={config.columns}
        rowActions={rowActions}
        headerActions={(ctx) => (
          <>
            {config.headerActions?.(ctx)}
            {(config.canCreate ?? true) && (
              <Button type="primary" icon={<PlusOutlined />} onClick={() => openNew(ctx)}>
                {t.create ?? shared('actions.new')}
              </Button>
            )}
          </>
        )}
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
          fields={formFields}
          values={values}
          onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
          idPrefix="crud"
        />
      </Modal>
    </>
  );
}

function pickDefined(values: FormValues): FormValues {
  return Object.fromEntries(Object.entries(values).filter(([, v]) => v !== undefined && v !== null));
}
