import { theme, type ThemeConfig } from 'antd';
import type { MappingAlgorithm } from 'antd/es/theme/interface';
import { primaryColor, type ThemeMode } from './colors';

// The dark algorithm shifts the seed colour; the product's bright colour is meant to show as given.
const keepPrimary: MappingAlgorithm = (seed, map) => ({
  ...(map ?? theme.darkAlgorithm(seed)),
  colorPrimary: seed.colorPrimary,
});

export function antdTheme(mode: ThemeMode): ThemeConfig {
  return {
    algorithm: mode === 'dark' ? [theme.darkAlgorithm, keepPrimary] : theme.defaultAlgorithm,
    token: { colorPrimary: primaryColor(mode), colorLink: primaryColor(mode) },
  };
}
