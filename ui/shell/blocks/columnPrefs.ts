import { useCallback, useState } from 'react';

export const COLUMN_PREFS_PREFIX = 'velmor:colprefs:';

/** Hidden column keys stored for a list; anything unreadable counts as "all columns shown". */
export function readHiddenColumns(listName: string): string[] {
  try {
    const raw = localStorage.getItem(COLUMN_PREFS_PREFIX + listName);
    if (!raw) return [];
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed) || !parsed.every((k) => typeof k === 'string')) return [];
    return parsed;
  } catch {
    return [];
  }
}

export function writeHiddenColumns(listName: string, hidden: readonly string[]): void {
  try {
    if (hidden.length === 0) localStorage.removeItem(COLUMN_PREFS_PREFIX + listName);
    else localStorage.setItem(COLUMN_PREFS_PREFIX + listName, JSON.stringify(hidden));
  } catch {
    // Storage full or unavailable: the choice lasts for this visit only.
  }
}

/** The hidden columns of a list, kept in persistent storage when `enabled`. */
export function useColumnPrefs(listName: string, enabled: boolean) {
  const [hidden, setHiddenState] = useState<string[]>(() => (enabled ? readHiddenColumns(listName) : []));
  const setHidden = useCallback(
    (next: string[]) => {
      setHiddenState(next);
      if (enabled) writeHiddenColumns(listName, next);
    },
    [listName, enabled],
  );
  return [hidden, setHidden] as const;
}
