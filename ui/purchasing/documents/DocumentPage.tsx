// The one page of the four side-document registers: a list with filters, a creation dialog, status
// actions and the dialogs some actions open. Each register is a declaration (`DocumentKind`).
import { useCallback, useMemo, useState, type ReactNode } from 'react';
import { Button } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import {
  FormDialog,
  ListBlock,
  StatusActionButtons,
  failureParts,
  sendRequest,
  toast,
  useBlocksApi,
  type BlocksApi,
  type FieldSpec,
  type FilterValues,
  type FormValues,
  type ListFilter,
  type RequestSpec,
  type StatusAction,
  type StatusActions,
  type TableColumn,
} from '../../shell/blocks';

/** "Save failed: 400 数量必须大于 0": the page's failure text, the status and the service's message. */
export function failureSentence(lead: string, error: unknown): string {
  const { status, body } = failureParts(error);
  return `${lead}: ${status} ${body}`.trim();
}

/** Sends a write; a failure shows `failed` with the status and message, then raises again. */
export async function sendWrite(api: BlocksApi, request: RequestSpec, failed: string): Promise<unknown> {
  try {
    return await sendRequest(api, request);
  } catch (e) {
    toast.error(failureSentence(failed, e));
    throw e;
  }
}

/** An action that opens a dialog of fields over one record, whose submit is one or more writes. */
export interface RecordForm<T> {
  key: string;
  label: string;
  from?: readonly string[];
  when?: (record: T) => boolean;
  disabled?: (record: T) => boolean;
  primary?: boolean;
  title: (record: T) => string;
  intro?: (record: T) => ReactNode;
  fields: FieldSpec[];
  initial?: (record: T) => FormValues;
  validate?: (values: FormValues, record: T) => string | null | undefined;
  /** The writes; raising (after its notice) keeps the dialog. */
  submit: (record: T, values: FormValues) => Promise<void>;
  submitText: string;
  success: string;
}

export interface DocumentCreate {
  button: string;
  title: string;
  fields: FieldSpec[];
  initial?: FormValues;
  validate?: (values: FormValues) => string | null | undefined;
  /** The create request of the dialog's values. */
  request: (values: FormValues) => RequestSpec;
  created: string;
  failed: string;
  submitText: string;
  width?: number;
  /** Below the fields (the lines of an order). */
  lines?: (values: FormValues, set: (key: string, value: unknown) => void) => ReactNode;
}

export interface DocumentKind<T> {
  /** Cache name of the list. */
  name: string;
  title: string;
  testId: string;
  request: (filters: FilterValues) => RequestSpec;
  /** The texts the search box looks in (the loaded rows are filtered as the user types). */
  searchIn: (record: T) => readonly (string | undefined)[];
  /** Further filtering of the loaded rows by the applied filters. */
  keep?: (record: T, filters: FilterValues) => boolean;
  filters: ListFilter[];
  columns: TableColumn<T>[];
  empty: string;
  create: DocumentCreate;
  actions: StatusActions<T>;
  forms?: RecordForm<T>[];
}

/** Rows whose search texts contain the trimmed search, ignoring case. */
export function searchRows<T>(
  rows: readonly T[],
  search: unknown,
  searchIn: (record: T) => readonly (string | undefined)[],
): T[] {
  const needle = typeof search === 'string' ? search.trim().toLowerCase() : '';
  if (!needle) return [...rows];
  return rows.filter((r) => searchIn(r).some((v) => (v ?? '').toLowerCase().includes(needle)));
}

/** A status action posting `{base}/{id}/{action}` with the register's notices. */
export function useKindAction(prefix: string) {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  return useCallback(
    <T,>(
      action: Omit<StatusAction<T>, 'request'> & {
        send: (record: T, input: string | undefined) => RequestSpec;
      },
    ): StatusAction<T> => {
      const { send, ...rest } = action;
      return {
        ...rest,
        request: (record, input) => sendRequest(api, send(record, input)),
        success: t(`${prefix}.actionSuccess`, { defaultValue: '{{action}} succeeded', action: action.key }),
        failure: (e) =>
          failureSentence(
            t(`${prefix}.actionFailed`, { defaultValue: '{{action}} failed', action: action.key }),
            e,
          ),
      };
    },
    [t, api, prefix],
  );
}

type Open<T> = { form: RecordForm<T>; record: T; reload: () => Promise<void> } | null;

export function DocumentPage<T extends { id: string }>({ kind }: { kind: DocumentKind<T> }) {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const [creating, setCreating] = useState<(() => Promise<void>) | null>(null);
  const [open, setOpen] = useState<Open<T>>(null);
  const [reloadRef] = useState<{ current: () => Promise<void> }>(() => ({ current: async () => {} }));

  // The dialog actions join the status actions, so the row offers them in the same place.
  const actions = useMemo<StatusActions<T>>(
    () => ({
      ...kind.actions,
      actions: [
        ...(kind.forms ?? []).map((form): StatusAction<T> => ({
          key: form.key,
          label: form.label,
          from: form.from,
          when: form.when,
          disabled: form.disabled,
          primary: form.primary,
          open: (record) => setOpen({ form, record, reload: reloadRef.current }),
        })),
        ...kind.actions.actions,
      ],
    }),
    [kind.actions, kind.forms, reloadRef],
  );

  const create = kind.create;
  return (
    <>
      <ListBlock<T>
        testId={kind.testId}
        title={kind.title}
        name={kind.name}
        request={(filters) => kind.request(filters)}
        read={(answer, applied) => {
          const rows = Array.isArray(answer)
            ? (answer as T[])
            : (((answer as { rows?: T[] } | null)?.rows ?? []) as T[]);
          const found = searchRows(rows, applied.search, kind.searchIn);
          return kind.keep ? found.filter((r) => kind.keep?.(r, applied)) : found;
        }}
        texts={{
          empty: kind.empty,
          loadFailed: 'load failed: {{status}}',
        }}
        filters={kind.filters}
        columns={kind.columns}
        headerActions={(ctx) => {
          reloadRef.current = ctx.reload;
          return (
            <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(() => ctx.reload)}>
              {create.button}
            </Button>
          );
        }}
        rowActions={(record, ctx) => (
          <StatusActionButtons decl={actions} record={record} onDone={() => void ctx.reload()} />
        )}
      />
      <FormDialog
        open={creating !== null}
        title={create.title}
        fields={create.fields}
        initial={create.initial}
        validate={create.validate}
        width={create.width}
        submitText={create.submitText}
        cancelText={t('actions.cancel', { ns: 'vezade-common', defaultValue: 'Cancel' })}
        idPrefix={`${kind.testId}-create`}
        testId={`${kind.testId}-create`}
        onClose={() => setCreating(null)}
        onSubmit={async (values) => {
          await sendWrite(api, create.request(values), create.failed);
          toast.success(create.created);
          await creating?.();
        }}
      >
        {create.lines}
      </FormDialog>
      {open && (
        <FormDialog
          open
          title={open.form.title(open.record)}
          intro={open.form.intro?.(open.record)}
          fields={open.form.fields}
          initial={open.form.initial?.(open.record)}
          validate={(values) => open.form.validate?.(values, open.record)}
          submitText={open.form.submitText}
          idPrefix={`${kind.testId}-${open.form.key}`}
          testId={`${kind.testId}-${open.form.key}`}
          onClose={() => setOpen(null)}
          onSubmit={async (values) => {
            await open.form.submit(open.record, values);
            toast.success(open.form.success);
            await open.reload();
          }}
        />
      )}
    </>
  );
}
