// Dialogs also open before the shell (sign-in asks whether to keep a password): their chunk brings the
// rest of the kit's styles with it.
import 'virtual:kit-styles/rest.css';
import { useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { Button, Input, Modal, theme, Typography, type InputRef } from 'antd';
import type { TextAreaRef } from 'antd/es/input/TextArea';
import type { ButtonColorType } from 'antd/es/button/buttonHelpers';
import { DeleteOutlined, ExclamationCircleOutlined, InfoCircleOutlined } from '@ant-design/icons';
import { useShared } from './texts';

export type ConfirmKind = 'info' | 'warn' | 'danger' | 'destructive';

export interface ConfirmRequest {
  title: string;
  message?: ReactNode;
  detail?: ReactNode;
  /** Defaults to "warn". */
  kind?: ConfirmKind;
  /** A text the user must type (compared after trimming, letter case counts). */
  requireText?: string;
  confirmText?: string;
  cancelText?: string;
}

export interface PromptRequest {
  title: string;
  defaultValue?: string;
  placeholder?: string;
  multiline?: boolean;
  required?: boolean;
  confirmText?: string;
  cancelText?: string;
}

type Open =
  | { id: number; type: 'confirm'; request: ConfirmRequest; answer: (ok: boolean) => void }
  | { id: number; type: 'prompt'; request: PromptRequest; answer: (text: string | null) => void };

let open: Open | null = null;
let nextId = 1;
let hosts = 0;
const listeners = new Set<() => void>();
const subscribe = (l: () => void) => {
  listeners.add(l);
  return () => listeners.delete(l);
};
function setOpen(next: Open | null) {
  open = next;
  for (const l of listeners) l();
}

/** A newer request takes the dialog over; the one it replaces is answered as cancelled. */
function replaceOpen(next: Open) {
  const earlier = open;
  setOpen(next);
  if (earlier?.type === 'confirm') earlier.answer(false);
  else if (earlier?.type === 'prompt') earlier.answer(null);
}

// A request made while no dialog host is mounted waits for one and shows when it mounts: sign-in
// asks whether to keep the password just as it opens the shell, which mounts the host. The platform's
// boxes are never used; they block the whole window.

/** Asks a yes/no question; answers true only on confirm. */
export function confirm(request: ConfirmRequest): Promise<boolean> {
  return new Promise((resolve) => replaceOpen({ id: nextId++, type: 'confirm', request, answer: resolve }));
}

/** Asks for a text; answers it as typed (not trimmed), or null when cancelled. */
export function prompt(request: PromptRequest): Promise<string | null> {
  return new Promise((resolve) => replaceOpen({ id: nextId++, type: 'prompt', request, answer: resolve }));
}

function settle(id: number, value: boolean | string | null) {
  const current = open;
  if (!current || current.id !== id) return;
  setOpen(null);
  if (current.type === 'confirm') current.answer(value === true);
  else current.answer(typeof value === 'string' ? value : null);
}

/** Serves `confirm` and `prompt`; the navigation shell mounts one (through `BlocksHost`). */
export function DialogHost() {
  const current = useSyncExternalStore(subscribe, () => open);
  useEffect(() => {
    hosts++;
    return () => {
      hosts--;
      // A request still open when the last host goes away is answered as cancelled.
      if (hosts === 0 && open) settle(open.id, null);
    };
  }, []);
  if (!current) return null;
  if (current.type === 'confirm') {
    return (
      <ConfirmDialog key={current.id} request={current.request} onAnswer={(ok) => settle(current.id, ok)} />
    );
  }
  return <PromptDialog key={current.id} request={current.request} onAnswer={(t) => settle(current.id, t)} />;
}

const KIND_STYLE: Record<ConfirmKind, { icon: ReactNode; button: ButtonColorType }> = {
  info: { icon: <InfoCircleOutlined />, button: 'primary' },
  warn: { icon: <ExclamationCircleOutlined />, button: 'gold' },
  danger: { icon: <ExclamationCircleOutlined />, button: 'danger' },
  destructive: { icon: <DeleteOutlined />, button: 'danger' },
};

function ConfirmDialog({ request, onAnswer }: { request: ConfirmRequest; onAnswer: (ok: boolean) => void }) {
  const shared = useShared();
  const { token } = theme.useToken();
  const [typed, setTyped] = useState('');
  const confirmRef = useRef<HTMLButtonElement>(null);
  const inputRef = useRef<InputRef>(null);
  const kind = request.kind ?? 'warn';
  const colour = {
    info: token.colorPrimary,
    warn: token.colorWarning,
    danger: token.colorError,
    destructive: token.colorError,
  }[kind];
  const needsText = request.requireText !== undefined;
  const matches = !needsText || typed.trim() === request.requireText;
  const focusFirst = () => (needsText ? inputRef.current?.focus() : confirmRef.current?.focus());

  const detail = request.detail ?? (kind === 'destructive' ? shared('confirm.irrevocableHint') : undefined);
  return (
    <Modal
      open
      centered
      mask={{ blur: true }}
      title={
        <span style={{ color: colour, display: 'inline-flex', gap: 8, alignItems: 'center' }}>
          <span data-testid="confirm-icon" data-kind={kind}>
            {KIND_STYLE[kind].icon}
          </span>
          {request.title}
        </span>
      }
      onCancel={() => onAnswer(false)}
      afterOpenChange={(isOpen) => isOpen && focusFirst()}
      footer={[
        <Button key="cancel" onClick={() => onAnswer(false)}>
          {request.cancelText ?? shared('actions.cancel')}
        </Button>,
        <Button
          key="confirm"
          ref={confirmRef}
          autoFocus={!needsText}
          color={KIND_STYLE[kind].button}
          variant="solid"
          disabled={!matches}
          onClick={() => onAnswer(true)}
        >
          {request.confirmText ?? shared('actions.confirm')}
        </Button>,
      ]}
    >
      {request.message != null && <div>{request.message}</div>}
      {detail != null && (
        <Typography.Paragraph
          type="secondary"
          strong={kind === 'destructive'}
          style={{ marginTop: 8, marginBottom: 0 }}
        >
          {detail}
        </Typography.Paragraph>
      )}
      {needsText && (
        <div style={{ marginTop: 12 }}>
          <div>
            {shared('confirm.typeToConfirm')} <Typography.Text code>{request.requireText}</Typography.Text>
          </div>
          <Input
            ref={inputRef}
            autoFocus
            style={{ marginTop: 6 }}
            value={typed}
            status={typed !== '' && !matches ? 'error' : undefined}
            aria-invalid={typed !== '' && !matches}
            onChange={(e) => setTyped(e.target.value)}
            onPressEnter={() => matches && onAnswer(true)}
          />
        </div>
      )}
    </Modal>
  );
}

function PromptDialog({
  request,
  onAnswer,
}: {
  request: PromptRequest;
  onAnswer: (text: string | null) => void;
}) {
  const shared = useShared();
  const [text, setText] = useState(request.defaultValue ?? '');
  const inputRef = useRef<InputRef>(null);
  const areaRef = useRef<TextAreaRef>(null);
  const blocked = request.required === true && text.trim() === '';
  const focus = () => (request.multiline ? areaRef.current?.focus() : inputRef.current?.focus());
  return (
    <Modal
      open
      centered
      mask={{ blur: true }}
      title={request.title}
      onCancel={() => onAnswer(null)}
      afterOpenChange={(isOpen) => isOpen && focus()}
      footer={[
        <Button key="cancel" onClick={() => onAnswer(null)}>
          {request.cancelText ?? shared('actions.cancel')}
        </Button>,
        <Button key="confirm" type="primary" disabled={blocked} onClick={() => onAnswer(text)}>
          {request.confirmText ?? shared('actions.confirm')}
        </Button>,
      ]}
    >
      {request.multiline ? (
        <Input.TextArea
          ref={areaRef}
          autoFocus
          autoSize={{ minRows: 3, maxRows: 8 }}
          value={text}
          placeholder={request.placeholder}
          onChange={(e) => setText(e.target.value)}
        />
      ) : (
        <Input
          ref={inputRef}
          autoFocus
          value={text}
          placeholder={request.placeholder}
          onChange={(e) => setText(e.target.value)}
          onPressEnter={() => !blocked && onAnswer(text)}
        />
      )}
    </Modal>
  );
}
