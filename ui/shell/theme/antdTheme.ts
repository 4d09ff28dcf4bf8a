// The kit's styles are static (built with the kit) and its runtime style generation is off: on a cold
// start, generating them took longer than anything else before the first screen. The page links the
// first screens' part; the rest comes with the navigation shell.
import 'virtual:kit-styles/first.css';
import './base.css';
import { theme, type ThemeConfig } from 'antd';
import type { MappingAlgorithm } from 'antd/es/theme/interface';
import { primaryColor, type ThemeMode } from './colors';
import { interfaceFontStack } from './fonts';
import { vezadePalette } from './palette';

/**
 * The kit's primary shades taken from the product palette instead of the kit's own colour
 * generator, so the dark theme keeps the bright colour as given and every primary surface
 * (selected rows, tags, focus rings, hovers) uses the same ten tints as the rest of the product.
 * Index 9 is the colour itself; lower indices move toward the page background.
 */
function vezadePrimary(mode: ThemeMode): MappingAlgorithm {
  const base = mode === 'dark' ? theme.darkAlgorithm : theme.defaultAlgorithm;
  return (seed, map) => {
    const derived = map ?? base(seed);
    const p = vezadePalette(mode).primary;
    return {
      ...derived,
      colorPrimaryBg: p[0],
      colorPrimaryBgHover: p[1],
      colorPrimaryBorder: p[2],
      colorPrimaryBorderHover: p[4],
      colorPrimaryHover: p[7],
      colorPrimary: p[9],
      colorPrimaryTextHover: p[7],
      colorPrimaryText: p[9],
      colorLinkHover: p[7],
    };
  };
}

export function antdTheme(mode: ThemeMode): ThemeConfig {
  return {
    algorithm: [mode === 'dark' ? theme.darkAlgorithm : theme.defaultAlgorithm, vezadePrimary(mode)],
    token: {
      colorPrimary: primaryColor(mode),
      colorLink: primaryColor(mode),
      fontFamily: interfaceFontStack(),
    },
    // Static styles, above; the theme's values still reach them at run time as CSS variables.
    zeroRuntime: true,
  };
}
