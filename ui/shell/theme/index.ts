export { VEZADE_COLORS, primaryColor, type ThemeMode } from './colors';
export { antdTheme } from './antdTheme';
export { applyInterfaceFont } from './fonts';
export { ThemeRoot, type ThemeRootProps } from './ThemeRoot';
export {
  THEME_PREF_KEY,
  THEME_PREFERENCES,
  isThemePreference,
  resolveTheme,
  readThemePreference,
  setThemePreference,
  applyDocumentTheme,
  useThemePreference,
  type ThemePreference,
} from './preference';
export { tints, vezadePalette } from './palette';
export { contrastRatio, readableOn } from './contrast';
