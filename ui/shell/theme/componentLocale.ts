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

/** The component kit's texts for a language, with date texts switched to match. */
export function loadComponentLocale(language: Language): Promise<Locale> {
  return loaders[language]();
}
