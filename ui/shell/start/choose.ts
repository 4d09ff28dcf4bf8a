// Which screen the page shows before the interface's script has run: the prerendered sign-in screen
// when that is certainly the interface's first screen, otherwise the loading screen. Everything here is read synchronously
// from what the page has at that moment; when in doubt it answers the loading screen, which is never
// wrong, only slower.
import type { HostStartState } from '../host/bridge';
import {
  isSupportedLanguage,
  LANGUAGE_STORAGE_KEY,
  type Language,
  DEFAULT_LANGUAGE,
} from '../i18n/languages';
import { readHistory } from '../sign-in/login/history';
import type { KeyValueStore } from '../sign-in/ports';
import { KEYS } from '../sign-in/storage';
import { isThemePreference, resolveTheme, THEME_PREF_KEY } from '../theme/preference-values';

export type StartScreen = { kind: 'loading' } | { kind: 'sign-in'; language: Language };

export interface StartFacts {
  /** The page's path. */
  path: string;
  /** The persistent storage area. */
  local: KeyValueStore;
  /** The window's storage area. */
  window: KeyValueStore;
  /** Whether the system asks for dark colours. */
  systemDark: boolean;
  /** The host's start state; undefined in a plain browser, null from a host that gives none. */
  host: HostStartState | null | undefined;
}

/** Signed out, every path opens sign-in but the SSO result page's. */
const SSO_RESULT_PATH = '/sso/result';

/**
 * Whether the start is signed in, or about to be: a session of this window, a remembered refresh or
 * one shared by the host.
 */
export function sessionExpected(facts: StartFacts): boolean {
  return !!(facts.window.get(KEYS.tokens) || facts.local.get(KEYS.refreshToken) || facts.host?.session);
}

export function chooseStartScreen(facts: StartFacts): StartScreen {
  const loading = { kind: 'loading' } as const;
  if (facts.path === SSO_RESULT_PATH) return loading;
  if (sessionExpected(facts)) return loading;
  if (facts.host === null || facts.host?.signInLinks) return loading;
  // The prerendered screen has an empty form in the light theme.
  if (readHistory(facts.local).records.length > 0) return loading;
  const preference = facts.local.get(THEME_PREF_KEY);
  if (resolveTheme(isThemePreference(preference) ? preference : 'auto', facts.systemDark) !== 'light') {
    return loading;
  }
  const stored = facts.local.get(LANGUAGE_STORAGE_KEY);
  return { kind: 'sign-in', language: isSupportedLanguage(stored) ? stored : DEFAULT_LANGUAGE };
}
