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
  | { kind: 'confirm' | 'danger'; title: string; message?: string; confirmText?: string }
  /** A text the request receives; `required` refuses an empty one. */
  | { kind: 'prompt'; title: string; required?: boolean };

export interface StatusAction<T> {
  key: string;
  label: string;
  /** The statuses that offer it (every status when absent); `when` narrows further. */
  from?: readonly string[];
  when?: (record: T) => boolean;
  ask?: ActionAsk | ((record: T) => ActionAsk);
  /** The service call; `input` is the prompt's answer. Not given: `open` handles the action. */
  request?: (record: T, input: string | undefined) => Promise<unknown>;
  /** Instead of a request: opens a dialog or a page. */
  open?: (record: T) => void;
  success?: string;
  /** "{what} failed" lead of the failure sentence (defaults to the label). */
  failed?: string;
  primary?: boolean;
  danger?: boolean;
  /** Shown as an icon button named by the label. */
  icon?: ReactNode;
  /** Offered for several selected records at once. */
  batch?: boolean;
}

export interface StatusActions<T> {
  status: (record: T) => string | undefined;
  /** The record's name in notices ("PO-2024-001"). */
  name: (record: T) => string;
  actions: readonly StatusAction<T>[];
}

/** The actions the record's status offers, in declaration order. */
export function actionsFor<T>(decl: StatusActions<T>, record: T): StatusAction<T>[] {
  const status = decl.status(record) ?? '';
  return decl.actions.filter((a) => (!a.from || a.from.includes(status)) && (a.when?.(record) ?? true));
}

async function askFirst<T>(action: StatusAction<T>, record: T): Promise<{ go: boolean; input?: string }> {
  const ask = typeof action.ask === 'function' ? action.ask(record) : action.ask;
  if (!ask) return { go: true };
  if (ask.kind === 'prompt') {
    const input = await prompt({ title: ask.title, multiline: true, required: ask.required });
    if (input === null || (ask.required && input.trim() === '')) return { go: false };
    return { go: true, input };
  }
  const ok = await confirm({
    kind: ask.kind === 'danger' ? 'danger' : 'warn',
    title: ask.title,
    message: ask.message,
    confirmText: ask.confirmText ?? action.label,
  });
  return { go: ok };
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
    toast.error(`${failedLead(action)}: ${errorMessage(e)}`);
    return false;
  }
  if (action.success) toast.success(action.success);
  return true;
}

export interface BatchResult<T> {
  done: T[];
  failed: { record: T; error: unknown }[];
}

/**
 * Runs one action over the records its status offers it to (asked once), one request after another,
 * and reports which ones failed and why.
 */
export async function runBatchAction<T>(
  decl: StatusActions<T>,
  action: StatusAction<T>,
  records: readonly T[],
  texts: { done: (count: number) => string; failed: (count: number) => string },
): Promise<BatchResult<T>> {
  const result: BatchResult<T> = { done: [], failed: [] };
  const targets = records.filter((r) => actionsFor(decl, r).some((a) => a.key === action.key));
  if (targets.length === 0 || !action.request) return result;
  const { go, input } = await askFirst(action, targets[0]);
  if (!go) return result;
  for (const record of targets) {
    try {
      await action.request(record, input);
      result.done.push(record);
    } catch (error) {
      result.failed.push({ record, error });
    }
  }
  if (result.failed.length === 0) toast.success(texts.done(result.done.length));
  else {
    const which = result.failed.map((f) => `${decl.name(f.record)} (${errorMessage(f.error)})`).join('; ');
    toast.error(`${texts.failed(result.failed.length)}: ${which}`);
  }
  return result;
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
    setBusy(action.key);
    try {
      if (await runStatusAction(action, record)) onDone(action);
    } finally {
      setBusy(null);
    }
  };
  return (
    <Flex gap={4} wrap data-testid={testId}>
      {actionsFor(decl, record).map((action) => (
        <Button
          key={action.key}
          size={size}
          type={action.icon ? 'text' : action.primary ? 'primary' : 'default'}
          icon={action.icon}
          aria-label={action.icon ? action.label : undefined}
          title={action.icon ? action.label : undefined}
          danger={action.danger}
          loading={busy === action.key}
          disabled={busy !== null && busy !== action.key}
          onClick={() => void run(action)}
        >
          {action.icon ? null : action.label}
        </Button>
      ))}
      {extra}
    </Flex>
  );
}
