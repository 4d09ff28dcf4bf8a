import type { Locale } from 'antd/es/locale';
import enUS from 'antd/es/locale/en_US';
import zhCN from 'antd/es/locale/zh_CN';
import dayjs from 'dayjs';
import 'dayjs/locale/zh-cn';
import type { Language } from '../i18n';

// Both languages' texts are small and the first screen needs one of them at once, so both come with
// the first chunk: switching never waits, and the kit never rebuilds what it wraps for texts arriving.
const LOCALES: Record<Language, { kit: Locale; dates: string }> = {
  'zh-CN': { kit: zhCN, dates: 'zh-cn' },
  'en-US': { kit: enUS, dates: 'en' },
};

/** The component kit's texts for a language; the date library's texts (global) switch to match. */
export function applyComponentLocale(language: Language): Locale {
  const { kit, dates } = LOCALES[language];
  dayjs.locale(dates);
  return kit;
}
