import { useMemo, useState, type ReactNode } from 'react';
import { Button, Modal } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import { errorMessage, failureText, joinPath, useInvalidateList } from '../api';
import type { TableColumn } from './DataTable';
import { FormGrid, buildBody, firstMissing, initialValues, type FieldSpec, type FormValues } from './fields';
import { failureParts, sendRequest, useBlocksApi, type RequestSpec } from './api';
import { confirm, type ConfirmRequest } from './dialogs';
import { toast } from './toast';
import { RowIconButton } from './recordDialogs';
import { fillText, useShared } from './texts';
import {
  ListBlock,
  type FilterValues,
  type ListContext,
  type ListFilter,
  type ListBlockProps,
  type ListTexts,
  type Paging,
  type ReadRows,
} from './ListBlock';
import type { HeaderMenus } from './listMenus';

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
  /** The dialog's buttons. */
  submitCreate?: string;
  submitUpdate?: string;
  cancel?: string;
  /**
   * With these the writes show a progress notice that turns into the result; the failure texts'
   * "{{message}}" is the service's message.
   */
  creating?: string;
  updating?: string;
  deleting?: string;
  createFailed?: string;
  updateFailed?: string;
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
  /** Loads the list itself (see `ListBlock`'s `load`). */
  load?: ListBlockProps<T>['load'];
  /** Above the table, from the rows shown and the answer (what part of a gathered list failed). */
  summary?: ListBlockProps<T>['summary'];
  /** Between the header and the filters (a calculator above a rate list). */
  intro?: ReactNode;
  paging?: Paging;
  /** Rows of the answer given the applied filters (client-side filtering). */
  read?: ReadRows<T>;
  initialFilters?: FilterValues;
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
  /** The request body (defaults to the trimmed values; an edit sends cleared fields as null). */
  toBody?: (values: FormValues, editing: T | null) => unknown;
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
  /** Header menus besides the creation button (import, template, export, more creation buttons). */
  menus?: HeaderMenus<T, ListContext<T>>;
  /** Prefix of the dialog's control ids. */
  idPrefix?: string;
  /** After a create succeeded, with the service's answer (a document page opened for the new record). */
  onCreated?: (answer: unknown) => void;
  /** Message for a required field left empty (defaults to "{label} 必填"). */
  requiredMessage?: (field: FieldSpec) => string;
}

const defaultRowKey = (record: unknown) => String((record as { id?: unknown })?.id ?? '');

/** A register screen (the list block plus a create / edit dialog and delete) from one declaration. */
export function CrudPage<T extends object>(config: CrudPageConfig<T>) {
  const api = useBlocksApi();
  const shared = useShared();
  const invalidate = useInvalidateList();
  const t = config.texts ?? {};
  const rowKey = config.rowKey ?? defaultRowKey;
  const listName = config.name ?? config.collection;
  // Every list under this name reloads (other pages showing the same records too).
  const refreshAll = (reload: () => Promise<void>) => void invalidate(listName).then(undefined, reload);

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
    let answer: unknown = null;
    const send = () =>
      sendRequest(
        api,
        record
          ? { method: 'PATCH', path: itemPath(record), body }
          : { method: 'POST', path: config.collection, body },
      ).then((a) => {
        answer = a;
        return a;
      });
    const done = record
      ? (t.updated ?? shared('messages.updateSuccess'))
      : (t.created ?? shared('messages.createSuccess'));
    const progress = record ? t.updating : t.creating;
    const failed = record ? t.updateFailed : t.createFailed;
    const failure = (e: unknown) =>
      failed
        ? fillText(failed, { message: errorMessage(e) })
        : fillText(
            t.saveFailed ?? `${shared('messages.saveFailed')}: {{status}} {{body}}`,
            failureParts(e),
          ).trim();
    try {
      if (progress) await toast.promise(send, { loading: progress, success: done, error: failure });
      else {
        await send();
        toast.success(done);
      }
      setEditing(null);
      refreshAll(reload);
      if (!record) config.onCreated?.(answer);
    } catch (e) {
      // The dialog stays open with its input.
      if (!progress) toast.error(failure(e));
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
    const send = () => sendRequest(api, { method: 'DELETE', path: itemPath(record) });
    const done = t.deleted ?? shared('messages.deleteSuccess');
    // The service's refusal says why (a warehouse still holding stock).
    const failure = (e: unknown) =>
      t.deleting && t.deleteFailed
        ? fillText(t.deleteFailed, { message: errorMessage(e) })
        : failureText(t.deleteFailed ?? shared('messages.deleteFailed'), e);
    try {
      if (t.deleting) await toast.promise(send, { loading: t.deleting, success: done, error: failure });
      else {
        await send();
        toast.success(done);
      }
      refreshAll(reload);
    } catch (e) {
      if (!t.deleting) toast.error(failure(e));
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
          {canEdit && <RowIconButton kind="edit" onClick={() => openEdit(record, ctx.reload)} />}
          {config.deleteConfirm && (
            <RowIconButton kind="delete" onClick={() => void remove(record, ctx.reload)} />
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
        name={listName}
        request={config.list}
        load={config.load}
        summary={config.summary}
        intro={config.intro}
        read={config.read}
        paging={config.paging}
        rowKey={rowKey}
        filters={config.filters}
        initialFilters={config.initialFilters}
        columns={config.columns}
        rowActions={rowActions}
        headerActions={config.headerActions}
        menus={{
          ...config.menus,
          create: [
            ...(config.menus?.create ?? []),
            ...((config.canCreate ?? true)
              ? [
                  {
                    key: 'new',
                    label: t.create ?? shared('actions.new'),
                    icon: <PlusOutlined />,
                    run: (ctx: ListContext<T>) => openNew(ctx),
                  },
                ]
              : []),
          ],
        }}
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
            {t.cancel ?? shared('actions.cancel')}
          </Button>,
          <Button key="save" type="primary" loading={saving} onClick={() => void save()}>
            {isEdit
              ? (t.submitUpdate ?? shared('actions.save'))
              : (t.submitCreate ?? shared('actions.create'))}
          </Button>,
        ]}
      >
        <FormGrid
          fields={formFields}
          values={values}
          onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
          idPrefix={config.idPrefix ?? 'crud'}
        />
      </Modal>
    </>
  );
}

function pickDefined(values: FormValues): FormValues {
  return Object.fromEntries(Object.entries(values).filter(([, v]) => v !== undefined && v !== null));
}
