import { VEZADE_COLORS, type ThemeMode } from './colors';

function channels(hex: string): [number, number, number] {
  const value = hex.replace('#', '');
  return [0, 2, 4].map((i) => parseInt(value.slice(i, i + 2), 16)) as [number, number, number];
}

function toHex(rgb: number[]): string {
  return `#${rgb.map((c) => Math.round(c).toString(16).padStart(2, '0')).join('')}`;
}

/**
 * Ten tints of a colour: index 0 is mixed 90 % toward the far end (white in light mode, black in
 * dark mode), index 9 only 0 %, so the base colour is the last step.
 */
export function tints(hex: string, mode: ThemeMode): string[] {
  const base = channels(hex);
  const target = mode === 'dark' ? 0 : 255;
  return Array.from({ length: 10 }, (_, i) => {
    const share = (9 - i) / 10;
    return toHex(base.map((c) => c + (target - c) * share));
  });
}

/** The "vezade" palette: primary = action colour (light) or bright colour (dark), ten tints each. */
export function vezadePalette(mode: ThemeMode) {
  const primary = mode === 'dark' ? VEZADE_COLORS.bright : VEZADE_COLORS.action;
  return {
    primary: tints(primary, mode),
    identity: tints(VEZADE_COLORS.identity, mode),
    tint: tints(VEZADE_COLORS.tint, mode),
  };
}
