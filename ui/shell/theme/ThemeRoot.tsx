import { ConfigProvider } from 'antd';
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { DEFAULT_LANGUAGE, isSupportedLanguage } from '../i18n';
import { antdTheme } from './antdTheme';
import type { ThemeMode } from './colors';
import { componentLocaleFor, hasComponentLocale, loadComponentLocale } from './componentLocale';
import { useThemePreference } from './preference';

export interface ThemeRootProps {
  /** A fixed mode; without it the stored preference (light, dark or following the system) decides. */
  mode?: ThemeMode;
  children?: ReactNode;
}

/** The component kit configured with the product theme and the texts of the current language. */
export function ThemeRoot({ mode: fixedMode, children }: ThemeRootProps) {
  const preferred = useThemePreference().mode;
  const mode = fixedMode ?? preferred;
  const { i18n } = useTranslation();
  const language = isSupportedLanguage(i18n.language) ? i18n.language : DEFAULT_LANGUAGE;
  // The previous language's texts stay until the next arrive; a state bump re-renders then.
  const [, setArrived] = useState<string>();
  const locale = componentLocaleFor(language);

  useEffect(() => {
    let live = true;
    const loadedBefore = hasComponentLocale(language);
    // Also when loaded before: this switches the date texts back to the language.
    loadComponentLocale(language).then(
      () => live && !loadedBefore && setArrived(language),
      (err: unknown) => console.warn(`component texts for ${language} not loaded:`, err),
    );
    return () => {
      live = false;
    };
  }, [language]);

  const themeConfig = useMemo(() => antdTheme(mode), [mode]);
  return (
    <ConfigProvider theme={themeConfig} locale={locale}>
      {children}
    </ConfigProvider>
  );
}
