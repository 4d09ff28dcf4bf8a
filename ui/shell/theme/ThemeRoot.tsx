import { App as AntApp, ConfigProvider } from 'antd';
import type { Locale } from 'antd/es/locale';
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { DEFAULT_LANGUAGE, isSupportedLanguage } from '../i18n';
import { antdTheme } from './antdTheme';
import type { ThemeMode } from './colors';
import { loadComponentLocale } from './componentLocale';

export interface ThemeRootProps {
  mode?: ThemeMode;
  children?: ReactNode;
}

/** The component kit configured with the product theme and the texts of the current language. */
export function ThemeRoot({ mode = 'light', children }: ThemeRootProps) {
  const { i18n } = useTranslation();
  const language = isSupportedLanguage(i18n.language) ? i18n.language : DEFAULT_LANGUAGE;
  const [locale, setLocale] = useState<{ language: string; value: Locale }>();

  useEffect(() => {
    let live = true;
    loadComponentLocale(language).then(
      (value) => live && setLocale({ language, value }),
      (err: unknown) => console.warn(`component texts for ${language} not loaded:`, err),
    );
    return () => {
      live = false;
    };
  }, [language]);

  const themeConfig = useMemo(() => antdTheme(mode), [mode]);
  return (
    <ConfigProvider theme={themeConfig} locale={locale?.value}>
      <AntApp>{children}</AntApp>
    </ConfigProvider>
  );
}
