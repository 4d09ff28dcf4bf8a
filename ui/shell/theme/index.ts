export { VEZADE_COLORS, primaryColor, type ThemeMode } from './colors';
export { antdTheme } from './antdTheme';
export { loadComponentLocale } from './componentLocale';
export { ThemeRoot, type ThemeRootProps } from './ThemeRoot';
