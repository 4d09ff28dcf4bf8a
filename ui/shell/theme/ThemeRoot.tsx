import { ConfigProvider } from 'antd';
import { useMemo, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { DEFAULT_LANGUAGE, isSupportedLanguage } from '../i18n';
import { antdTheme } from './antdTheme';
import type { ThemeMode } from './colors';
import { applyComponentLocale } from './componentLocale';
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
  // Switched while rendering, so the date texts of this very render are already the language's.
  const locale = useMemo(() => applyComponentLocale(language), [language]);

  const themeConfig = useMemo(() => antdTheme(mode), [mode]);
  return (
    <ConfigProvider theme={themeConfig} locale={locale}>
      {children}
    </ConfigProvider>
  );
}
