// The kit's styles are static (built with the kit) and its runtime style generation is off: on a cold
// start, generating them took longer than anything else before the first screen. The page links the
// first screens' part; the rest comes with the navigation shell.
import 'virtual:kit-styles/first.css';
import './base.css';
import { theme, type ThemeConfig } from 'antd';
import type { AliasToken, MappingAlgorithm } from 'antd/es/theme/interface';
import { primaryColor, type ThemeMode } from './colors';
import { flatten, readableOn } from './contrast';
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

const STATUSES = ['Error', 'Warning', 'Success', 'Info'] as const;
const PRESET_COLOURS = [
  'blue',
  'purple',
  'cyan',
  'green',
  'magenta',
  'pink',
  'red',
  'orange',
  'yellow',
  'volcano',
  'geekblue',
  'gold',
  'lime',
] as const;

/**
 * Text colours moved just far enough that every text reads with at least 4.5:1 on the surfaces it is
 * drawn on: the kit's secondary grey, the link, the status colours (used as text on the page and on
 * their own light backgrounds, e.g. an error tag), and the tag colours (shade 7 on shade 1). Applied
 * after the other algorithms, to the colours they derived.
 */
const readableText: MappingAlgorithm = (seed, map) => {
  const derived = (map ?? theme.defaultAlgorithm(seed)) as unknown as Record<string, string>;
  const surfaces = [derived.colorBgContainer!, derived.colorBgElevated!, derived.colorBgLayout!];
  const tokens: Record<string, string> = {
    colorTextTertiary: readableOn(derived.colorTextTertiary!, surfaces),
    colorLink: readableOn(derived.colorLink!, surfaces),
  };
  for (const status of STATUSES) {
    const colour = readableOn(derived[`color${status}`]!, [...surfaces, derived[`color${status}Bg`]!]);
    tokens[`color${status}`] = colour;
    tokens[`color${status}Text`] = colour;
  }
  for (const name of PRESET_COLOURS) {
    tokens[`${name}7`] = readableOn(derived[`${name}7`]!, [...surfaces, derived[`${name}1`]!]);
  }
  return { ...(map ?? theme.defaultAlgorithm(seed)), ...tokens };
};

/**
 * Text on the solid colour fills. The kit writes white on them; the dark theme's fills are bright
 * (the primary is the bright colour, the status colours are lightened to read on the dark page), so
 * white would not read there and the text is drawn in the page's dark colour instead.
 */
function solidFillText(mode: ThemeMode, derived: AliasToken): ThemeConfig['components'] {
  if (mode === 'light') return {};
  const onFill = derived.colorBgContainer;
  return {
    Button: { primaryColor: onFill, dangerColor: onFill },
    Badge: { colorTextLightSolid: onFill },
    Tag: { colorTextLightSolid: onFill },
    Steps: { colorTextLightSolid: onFill },
    DatePicker: { colorTextLightSolid: onFill },
  };
}

export function antdTheme(mode: ThemeMode): ThemeConfig {
  const algorithm = [
    mode === 'dark' ? theme.darkAlgorithm : theme.defaultAlgorithm,
    vezadePrimary(mode),
    readableText,
  ];
  const seed = {
    colorPrimary: primaryColor(mode),
    colorLink: primaryColor(mode),
    fontFamily: interfaceFontStack(),
  };
  const derived = theme.getDesignToken({ algorithm, token: seed });
  return {
    algorithm,
    // The placeholder is the quaternary grey, which also draws disabled text (exempt, and meant to
    // look faint); placeholders are read, so they take the tertiary grey, made readable on a disabled
    // field's background too (a picker waiting for another choice still says what it is for).
    token: {
      ...seed,
      colorTextPlaceholder: readableOn(derived.colorTextTertiary, [
        derived.colorBgContainer,
        derived.colorBgElevated,
        flatten(derived.colorBgContainerDisabled, derived.colorBgContainer),
      ]),
    },
    components: solidFillText(mode, derived),
    // Static styles, above; the theme's values still reach them as CSS variables.
    zeroRuntime: true,
  };
}
