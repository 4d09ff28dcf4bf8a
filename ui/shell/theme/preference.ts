import { useEffect, useSyncExternalStore } from 'react';
import type { ThemeMode } from './colors';
import {
  applyDocumentTheme,
  DARK_QUERY,
  isThemePreference,
  resolveTheme,
  THEME_PREF_KEY,
  type ThemePreference,
} from './preference-values';

export {
  applyDocumentTheme,
  isThemePreference,
  resolveTheme,
  THEME_PREF_KEY,
  THEME_PREFERENCES,
  type ThemePreference,
} from './preference-values';

function storage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

export function readThemePreference(): ThemePreference {
  let stored: string | null = null;
  try {
    stored = storage()?.getItem(THEME_PREF_KEY) ?? null;
  } catch {
    stored = null;
  }
  return isThemePreference(stored) ? stored : 'auto';
}

function darkQuery(): MediaQueryList | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function'
    ? window.matchMedia(DARK_QUERY)
    : null;
}

const listeners = new Set<() => void>();
const notify = () => listeners.forEach((listener) => listener());

/** Stores the choice; other windows follow through the storage event. */
export function setThemePreference(preference: ThemePreference): void {
  memoryPreference = preference;
  try {
    storage()?.setItem(THEME_PREF_KEY, preference);
    writable = true;
  } catch {
    // Storage that can't be written keeps the choice for this window only.
    writable = false;
  }
  notify();
}

let memoryPreference: ThemePreference | null = null;
let writable = true;

function currentPreference(): ThemePreference {
  return writable || !memoryPreference ? readThemePreference() : memoryPreference;
}

/** Preference and resolved mode as one string, so the snapshot is stable between changes. */
function snapshot(): string {
  const preference = currentPreference();
  return `${preference}:${resolveTheme(preference, darkQuery()?.matches ?? false)}`;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  const onStorage = (event: StorageEvent) => {
    if (event.key === null || event.key === THEME_PREF_KEY) listener();
  };
  const query = darkQuery();
  window.addEventListener('storage', onStorage);
  query?.addEventListener?.('change', listener);
  return () => {
    listeners.delete(listener);
    window.removeEventListener('storage', onStorage);
    query?.removeEventListener?.('change', listener);
  };
}

/** The stored preference and the resolved mode, following other windows and the system live. */
export function useThemePreference(): {
  preference: ThemePreference;
  mode: ThemeMode;
  setPreference: (preference: ThemePreference) => void;
} {
  const value = useSyncExternalStore(subscribe, snapshot, () => 'auto:light');
  const [preference, mode] = value.split(':') as [ThemePreference, ThemeMode];
  useEffect(() => applyDocumentTheme(mode), [mode]);
  return { preference, mode, setPreference: setThemePreference };
}
