import type { Locale } from 'antd/es/locale';
import enUS from 'antd/es/locale/en_US';
import zhCN from 'antd/es/locale/zh_CN';
import dayjs from 'dayjs';
import 'dayjs/locale/zh-cn';
import type { Language } from '../i18n';

// Both languages' texts are small and the first screen needs one of them at once, so they come with
// the first chunk rather than in chunks of their own fetched before the first render; dayjs follows
// the same choice.
const loaders: Record<Language, () => Promise<Locale>> = {
  'zh-CN': async () => {
    dayjs.locale('zh-cn');
    return zhCN;
  },
  // The kit carries its English texts in any case.
  'en-US': async () => {
    dayjs.locale('en');
    return enUS;
  },
};

const loaded = new Map<Language, Locale>();
// The kit's own (English) texts until a language's arrive.
let latest: Locale = enUS;

/** The component kit's texts for a language, with date texts switched to match. */
export async function loadComponentLocale(language: Language): Promise<Locale> {
  const locale = await loaders[language]();
  loaded.set(language, locale);
  latest = locale;
  return locale;
}

export function hasComponentLocale(language: Language): boolean {
  return loaded.has(language);
}

/**
 * The texts to show for a language: its own once loaded, else the latest loaded. Never none: the kit
 * rebuilds everything below it when its texts go from none to some.
 */
export function componentLocaleFor(language: Language): Locale {
  return loaded.get(language) ?? latest;
}

/** Loads the start language's texts before the first render, so they show at once. Never rejects. */
export function preloadComponentLocale(language: Language): Promise<void> {
  return loadComponentLocale(language).then(
    () => undefined,
    (err: unknown) => console.warn(`component texts for ${language} not loaded:`, err),
  );
}
