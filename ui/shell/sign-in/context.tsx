import { createContext, useContext, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';
import type { SessionRuntime } from './runtime';

export const SessionContext = createContext<SessionRuntime | null>(null);

export function useSessionRuntime(): SessionRuntime {
  const runtime = useContext(SessionContext);
  if (!runtime) throw new Error('useSessionRuntime outside SessionRoot');
  return runtime;
}

/** The session, re-rendering the caller on every change (including the passing of the expiry). */
export function useSession() {
  const { session } = useSessionRuntime();
  useSyncExternalStore(session.subscribe, session.getVersion);
  return session;
}

/** Texts of the "auth" catalogue; every call passes its built-in default. */
export function useAuthText() {
  const { t } = useTranslation('auth');
  return (key: string, defaultValue: string, values?: Record<string, string>) =>
    t(key, { defaultValue, ...values });
}
