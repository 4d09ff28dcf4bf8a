import { useEffect, useSyncExternalStore, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { CheckCircleFilled, CloseCircleFilled, InfoCircleFilled, LoadingOutlined } from '@ant-design/icons';
import { theme } from 'antd';

export type ToastKind = 'success' | 'error' | 'neutral' | 'loading';

export interface ToastItem {
  id: number;
  kind: ToastKind;
  text: ReactNode;
}

/** How long each kind stays; loading stays until it is replaced or dismissed. */
export const TOAST_DURATION: Record<ToastKind, number | null> = {
  success: 2000,
  error: 4000,
  neutral: 4000,
  loading: null,
};

let items: ToastItem[] = [];
let nextId = 1;
const timers = new Map<number, ReturnType<typeof setTimeout>>();
const listeners = new Set<() => void>();
let mountedHosts = 0;

function emit() {
  for (const l of listeners) l();
}

function schedule(id: number, kind: ToastKind, duration?: number) {
  const old = timers.get(id);
  if (old) clearTimeout(old);
  timers.delete(id);
  const ms = duration ?? TOAST_DURATION[kind];
  if (ms !== null)
    timers.set(
      id,
      setTimeout(() => dismiss(id), ms),
    );
}

let fallbackMounted = false;

function ensureHost() {
  if (mountedHosts > 0 || fallbackMounted || typeof document === 'undefined') return;
  // Pages outside the shell (sign-in) still get their notices: a host of our own on the body,
  // which steps aside once the shell mounts one.
  fallbackMounted = true;
  const el = document.createElement('div');
  el.dataset.velmorToasts = '';
  document.body.appendChild(el);
  createRoot(el).render(<ToastHost fallback />);
}

function show(kind: ToastKind, text: ReactNode, duration?: number): number {
  ensureHost();
  const id = nextId++;
  items = [...items, { id, kind, text }];
  schedule(id, kind, duration);
  emit();
  return id;
}

/** Replaces a notice in place (the loading → result step of the promise form). */
function update(id: number, kind: ToastKind, text: ReactNode): number {
  if (!items.some((t) => t.id === id)) return show(kind, text);
  items = items.map((t) => (t.id === id ? { id, kind, text } : t));
  schedule(id, kind);
  emit();
  return id;
}

function dismiss(id?: number) {
  const gone = id === undefined ? items.map((t) => t.id) : [id];
  for (const g of gone) {
    const timer = timers.get(g);
    if (timer) clearTimeout(timer);
    timers.delete(g);
  }
  items = id === undefined ? [] : items.filter((t) => t.id !== id);
  emit();
}

export interface PromiseTexts<T> {
  loading: ReactNode;
  success: ReactNode | ((value: T) => ReactNode);
  error: ReactNode | ((error: unknown) => ReactNode);
}

/** Transient notices at the top right. */
export const toast = {
  success: (text: ReactNode) => show('success', text),
  /** `duration` (ms) keeps a long notice longer than the kind's time. */
  error: (text: ReactNode, duration?: number) => show('error', text, duration),
  info: (text: ReactNode) => show('neutral', text),
  neutral: (text: ReactNode) => show('neutral', text),
  loading: (text: ReactNode) => show('loading', text),
  update,
  dismiss,
  /** Shows the loading text, then the success or error text; answers (or rethrows) the promise's result. */
  async promise<T>(work: Promise<T> | (() => Promise<T>), texts: PromiseTexts<T>): Promise<T> {
    const id = show('loading', texts.loading);
    try {
      const value = await (typeof work === 'function' ? work() : work);
      update(id, 'success', typeof texts.success === 'function' ? texts.success(value) : texts.success);
      return value;
    } catch (error) {
      update(id, 'error', typeof texts.error === 'function' ? texts.error(error) : texts.error);
      throw error;
    }
  },
};

function subscribe(l: () => void) {
  listeners.add(l);
  return () => listeners.delete(l);
}

/** Test hook: the notices shown now. */
export function currentToasts(): readonly ToastItem[] {
  return items;
}

const ICONS: Record<ToastKind, ReactNode> = {
  success: <CheckCircleFilled />,
  error: <CloseCircleFilled />,
  neutral: <InfoCircleFilled />,
  loading: <LoadingOutlined />,
};

/** Renders the notices; the navigation shell mounts one (through `BlocksHost`). */
export function ToastHost({ fallback = false }: { fallback?: boolean }) {
  const list = useSyncExternalStore(subscribe, () => items);
  const hosts = useSyncExternalStore(subscribe, () => mountedHosts);
  const { token } = theme.useToken();
  useEffect(() => {
    if (fallback) return;
    mountedHosts++;
    emit();
    return () => {
      mountedHosts--;
      emit();
    };
  }, [fallback]);
  if (fallback && hosts > 0) return null;
  const colour: Record<ToastKind, string> = {
    success: token.colorSuccess,
    error: token.colorError,
    neutral: token.colorInfo,
    loading: token.colorPrimary,
  };
  return (
    <div
      aria-live="polite"
      style={{
        position: 'fixed',
        top: 16,
        right: 16,
        zIndex: 2100,
        display: 'flex',
        flexDirection: 'column',
        gap: 8,
        alignItems: 'flex-end',
        pointerEvents: 'none',
      }}
    >
      {list.map((t) => (
        <div
          key={t.id}
          role={t.kind === 'error' ? 'alert' : 'status'}
          data-kind={t.kind}
          style={{
            pointerEvents: 'auto',
            display: 'flex',
            gap: 8,
            alignItems: 'center',
            maxWidth: 420,
            padding: '8px 14px',
            borderRadius: token.borderRadiusLG,
            background: token.colorBgElevated,
            color: token.colorText,
            boxShadow: token.boxShadowSecondary,
            borderLeft: `3px solid ${colour[t.kind]}`,
            wordBreak: 'break-word',
          }}
        >
          <span style={{ color: colour[t.kind] }}>{ICONS[t.kind]}</span>
          <span>{t.text}</span>
        </div>
      ))}
    </div>
  );
}
