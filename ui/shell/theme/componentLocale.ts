import type { Locale } from 'antd/es/locale';
import enUS from 'antd/es/locale/en_US';
import dayjs from 'dayjs';
import type { Language } from '../i18n';

// Chinese is loaded on demand; dayjs follows the same choice.
const loaders: Record<Language, () => Promise<Locale>> = {
  'zh-CN': async () => {
    const [antdLocale] = await Promise.all([import('antd/es/locale/zh_CN'), import('dayjs/locale/zh-cn')]);
    dayjs.locale('zh-cn');
    return antdLocale.default;
  },
  // The kit carries its English texts in any case.
  'en-US': async () => {
    dayjs.locale('en');
    return enUS;
  },
};

const loaded = new Map<Language, Locale>();

/** The kit's own texts, shown until a language's arrive. */
export const defaultComponentLocale: Locale = enUS;

/** The component kit's texts for a language, with date texts switched to match. */
export async function loadComponentLocale(language: Language): Promise<Locale> {
  const locale = await loaders[language]();
  loaded.set(language, locale);
  return locale;
}

/** The texts of a language loaded before, if any. */
export function loadedComponentLocale(language: Language): Locale | undefined {
  return loaded.get(language);
}

/** Loads the start language's texts before the first render, so they show at once. Never rejects. */
export function preloadComponentLocale(language: Language): Promise<void> {
  return loadComponentLocale(language).then(
    () => undefined,
    (err: unknown) => console.warn(`component texts for ${language} not loaded:`, err),
  );
}
