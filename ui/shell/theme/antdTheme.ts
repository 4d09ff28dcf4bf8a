import { theme, type ThemeConfig } from 'antd';
import { primaryColor, type ThemeMode } from './colors';

export function antdTheme(mode: ThemeMode): ThemeConfig {
  return {
    algorithm: mode === 'dark' ? theme.darkAlgorithm : theme.defaultAlgorithm,
    token: { colorPrimary: primaryColor(mode), colorLink: primaryColor(mode) },
  };
}
