// Status actions as data: one declaration per document kind says which actions each status offers,
// what they ask first, the request and the texts. Row buttons, batch buttons and detail panels all
// run through `runStatusAction` / `runBatchAction`.
import { Button, Flex } from 'antd';
import { useState, type ReactNode } from 'react';
import { errorMessage } from '../api';
import { confirm, prompt } from './dialogs';
import { toast } from './toast';

/** What an action asks before it runs. */
export type ActionAsk =
  | {
      kind: 'confirm' | 'danger' | 'destructive';
      title: string;
      message?: string;
      detail?: string;
      confirmText?: string;
    }
  /** A text the request receives; `required` refuses an empty one. */
  | { kind: 'prompt'; title: string; required?: boolean };

export interface StatusAction<T> {
  key: string;
  label: string;
  /** The statuses that offer it (every status when absent); `when` narrows further. */
  from?: readonly string[];
  when?: (record: T) => boolean;
  /** Several questions are asked in order (a confirmation, then a reason). */
  ask?: ActionAsk | readonly ActionAsk[] | ((record: T) => ActionAsk | readonly ActionAsk[]);
  /** The service call; `input` is the prompt's answer. Not given: `open` handles the action. */
  request?: (record: T, input: string | undefined) => Promise<unknown>;
  /** Instead of a request: opens a dialog or a page. */
  open?: (record: T) => void;
  success?: string;
  /** "{what} failed" lead of the failure sentence (defaults to the label). */
  failed?: string;
  /** The whole failure sentence, when the page words it itself. */
  failure?: (error: unknown) => string;
  primary?: boolean;
  danger?: boolean;
  /** Offered but locked for this record (a payment on a settled document). */
  disabled?: (record: T) => boolean;
  /** Shown as an icon button named by the label. */
  icon?: ReactNode;
  /** Offered for several selected records at once. */
  batch?: boolean;
  /** `false`: offered only for a selection, never as a record's own button. */
  row?: boolean;
  /**
   * A batch sent as one call for all the records; the answer may name per record what was left
   * (`{ results: [{ id, ok, message }] }`). Without it a batch sends `request` once per record.
   */
  batchRequest?: (records: T[], input: string | undefined) => Promise<unknown>;
  /** Shown while a one-call batch runs. */
  loading?: string;
  /** Success text of a one-call batch that changed only some of the records. */
  partial?: (done: number, total: number) => string;
}

export interface StatusActions<T> {
  status: (record: T) => string | undefined;
  /** The record's name in notices ("PO-2024-001"). */
  name: (record: T) => string;
  /** The id the service names the record by in batch answers (defaults to its `id`). */
  id?: (record: T) => string;
  actions: readonly StatusAction<T>[];
}

/** The actions the record's status offers, in declaration order. */
export function actionsFor<T>(decl: StatusActions<T>, record: T): StatusAction<T>[] {
  const status = decl.status(record) ?? '';
  return decl.actions.filter((a) => (!a.from || a.from.includes(status)) && (a.when?.(record) ?? true));
}

/** The actions a record's own buttons offer: those of its status, less the selection-only ones. */
export function rowActionsFor<T>(decl: StatusActions<T>, record: T): StatusAction<T>[] {
  return actionsFor(decl, record).filter((a) => a.row !== false);
}

/** One question, answered: whether to go on and the prompt's text. */
async function askOne(ask: ActionAsk, label: string): Promise<{ go: boolean; input?: string }> {
  if (ask.kind === 'prompt') {
    const input = await prompt({ title: ask.title, multiline: true, required: ask.required });
    if (input === null || (ask.required && input.trim() === '')) return { go: false };
    return { go: true, input };
  }
  const ok = await confirm({
    kind: ask.kind === 'confirm' ? 'warn' : ask.kind,
    title: ask.title,
    message: ask.message,
    detail: ask.detail,
    confirmText: ask.confirmText ?? label,
  });
  return { go: ok };
}

/** Asks the action's questions in order (a confirmation, then a reason); the prompt's text is the input. */
async function askFirst<T>(action: StatusAction<T>, record: T): Promise<{ go: boolean; input?: string }> {
  const ask = typeof action.ask === 'function' ? action.ask(record) : action.ask;
  if (!ask) return { go: true };
  let input: string | undefined;
  for (const question of Array.isArray(ask) ? ask : [ask]) {
    const answer = await askOne(question, action.label);
    if (!answer.go) return { go: false };
    if (answer.input !== undefined) input = answer.input;
  }
  return { go: true, input };
}

const failedLead = <T,>(action: StatusAction<T>) => action.failed ?? action.label;

/** Asks, sends and tells: true when the action ran. A failure shows the service's message. */
export async function runStatusAction<T>(action: StatusAction<T>, record: T): Promise<boolean> {
  if (action.open) {
    action.open(record);
    return false;
  }
  const { go, input } = await askFirst(action, record);
  if (!go || !action.request) return false;
  try {
    await action.request(record, input);
  } catch (e) {
    toast.error(action.failure ? action.failure(e) : `${failedLead(action)}: ${errorMessage(e)}`);
    return false;
  }
  if (action.success) toast.success(action.success);
  return true;
}

export interface BatchResult<T> {
  done: T[];
  failed: { record: T; error: unknown }[];
}

/** What a one-call batch left, by record id: `{ results: [{ id, ok: false, message }] }`. */
function leftByBatch(answer: unknown): Map<string, string> {
  const left = new Map<string, string>();
  const results = (answer as { results?: unknown } | null)?.results;
  if (!Array.isArray(results)) return left;
  for (const r of results as { id?: unknown; ok?: unknown; message?: unknown }[]) {
    if (r?.ok === false && r.id != null)
      left.set(String(r.id), typeof r.message === 'string' ? r.message : '');
  }
  return left;
}

const defaultId = (record: unknown) => String((record as { id?: unknown })?.id ?? '');

/** "PO-1 (reason)", or the reason alone when it names the record already. */
function leftText<T>(decl: StatusActions<T>, record: T, reason: string): string {
  const name = decl.name(record);
  if (!reason) return name;
  return reason.includes(name) ? reason : `${name} (${reason})`;
}

async function runOneCallBatch<T>(
  decl: StatusActions<T>,
  action: StatusAction<T>,
  targets: T[],
  input: string | undefined,
): Promise<BatchResult<T>> {
  const result: BatchResult<T> = { done: [], failed: [] };
  const send = action.batchRequest as NonNullable<StatusAction<T>['batchRequest']>;
  const failure = (e: unknown) =>
    action.failure ? action.failure(e) : `${failedLead(action)}: ${errorMessage(e)}`;
  let answer: unknown;
  try {
    answer = await toast.promise(() => send(targets, input), {
      loading: action.loading ?? action.label,
      success: (value) => {
        const left = leftByBatch(value).size;
        return left > 0 && action.partial
          ? action.partial(targets.length - left, targets.length)
          : (action.success ?? action.label);
      },
      error: failure,
    });
  } catch (error) {
    result.failed = targets.map((record) => ({ record, error }));
    return result;
  }
  const left = leftByBatch(answer);
  const idOf = decl.id ?? defaultId;
  for (const record of targets) {
    const reason = left.get(idOf(record));
    if (reason === undefined) result.done.push(record);
    else result.failed.push({ record, error: reason });
  }
  if (result.failed.length > 0) {
    toast.error(failure(result.failed.map((f) => leftText(decl, f.record, String(f.error))).join('; ')));
  }
  return result;
}

/**
 * Runs one action over the records its status offers it to (asked once) and reports which ones
 * failed and why: one request per record, or one call for all with `batchRequest`.
 */
export async function runBatchAction<T>(
  decl: StatusActions<T>,
  action: StatusAction<T>,
  records: readonly T[],
  texts?: { done: (count: number) => string; failed: (count: number) => string },
): Promise<BatchResult<T>> {
  const result: BatchResult<T> = { done: [], failed: [] };
  const targets = records.filter((r) => actionsFor(decl, r).some((a) => a.key === action.key));
  if (targets.length === 0 || !(action.request || action.batchRequest)) return result;
  const { go, input } = await askFirst(action, targets[0]);
  if (!go) return result;
  if (action.batchRequest) return runOneCallBatch(decl, action, targets, input);
  const request = action.request as NonNullable<StatusAction<T>['request']>;
  for (const record of targets) {
    try {
      await request(record, input);
      result.done.push(record);
    } catch (error) {
      result.failed.push({ record, error });
    }
  }
  const done = texts?.done ?? (() => action.success ?? action.label);
  const failed = texts?.failed ?? (() => failedLead(action));
  if (result.failed.length === 0) toast.success(done(result.done.length));
  else {
    const which = result.failed.map((f) => `${decl.name(f.record)} (${errorMessage(f.error)})`).join('; ');
    toast.error(`${failed(result.failed.length)}: ${which}`);
  }
  return result;
}

/**
 * The batch buttons of a selection: every action declared with `batch`. `onDone` after a batch
 * changed anything (the page clears the selection and reloads); otherwise the selection stays.
 */
export function BatchActionButtons<T>({
  decl,
  records,
  onDone,
  pickFirst,
}: {
  decl: StatusActions<T>;
  records: readonly T[];
  onDone: (action: StatusAction<T>, result: BatchResult<T>) => void;
  /** Shown when a button is pressed with nothing selected. */
  pickFirst?: string;
}) {
  const [busy, setBusy] = useState(false);
  const run = async (action: StatusAction<T>) => {
    if (records.length === 0) {
      if (pickFirst) toast.error(pickFirst);
      return;
    }
    setBusy(true);
    try {
      const result = await runBatchAction(decl, action, records);
      if (result.done.length > 0) onDone(action, result);
    } finally {
      setBusy(false);
    }
  };
  return (
    <>
      {decl.actions
        .filter((a) => a.batch)
        .map((action) => (
          <Button
            key={action.key}
            size="small"
            danger={action.danger}
            disabled={busy}
            onClick={() => void run(action)}
          >
            {action.label}
          </Button>
        ))}
    </>
  );
}

/** The record's action buttons (a row's or a detail panel's); `onDone` after an action ran. */
export function StatusActionButtons<T>({
  decl,
  record,
  onDone,
  size = 'small',
  extra,
  testId,
}: {
  decl: StatusActions<T>;
  record: T;
  onDone: (action: StatusAction<T>) => void;
  size?: 'small' | 'middle';
  extra?: ReactNode;
  testId?: string;
}) {
  const [busy, setBusy] = useState<string | null>(null);
  const run = async (action: StatusAction<T>) => {
    // Opening a dialog or panel is immediate: a spinner would only flash, and its fading icon can
    // stay behind in the button's accessible name ("loading Pay").
    if (action.open) {
      action.open(record);
      return;
    }
    setBusy(action.key);
    try {
      if (await runStatusAction(action, record)) onDone(action);
    } finally {
      setBusy(null);
    }
  };
  return (
    <Flex gap={4} wrap data-testid={testId}>
      {rowActionsFor(decl, record).map((action) => (
        <Button
          key={action.key}
          size={size}
          type={action.icon ? 'text' : action.primary ? 'primary' : 'default'}
          icon={action.icon}
          aria-label={action.icon ? action.label : undefined}
          title={action.icon ? action.label : undefined}
          danger={action.danger}
          loading={busy === action.key}
          disabled={(busy !== null && busy !== action.key) || (action.disabled?.(record) ?? false)}
          onClick={() => void run(action)}
        >
          {action.icon ? null : action.label}
        </Button>
      ))}
      {extra}
    </Flex>
  );
}
