// The theme preference's values, without the hooks: also read by the page's start script.
import type { ThemeMode } from './colors';

export type ThemePreference = 'light' | 'dark' | 'auto';

export const THEME_PREF_KEY = 'velmor_theme_pref';
export const THEME_PREFERENCES: readonly ThemePreference[] = ['light', 'dark', 'auto'];
export const DARK_QUERY = '(prefers-color-scheme: dark)';

export function isThemePreference(value: unknown): value is ThemePreference {
  return value === 'light' || value === 'dark' || value === 'auto';
}

export function resolveTheme(preference: ThemePreference, systemDark: boolean): ThemeMode {
  if (preference === 'auto') return systemDark ? 'dark' : 'light';
  return preference;
}

/** Sets the class "light" or "dark" on the document root and its colour scheme. */
export function applyDocumentTheme(mode: ThemeMode, root: HTMLElement = document.documentElement): void {
  root.classList.toggle('dark', mode === 'dark');
  root.classList.toggle('light', mode === 'light');
  root.style.colorScheme = mode;
}
