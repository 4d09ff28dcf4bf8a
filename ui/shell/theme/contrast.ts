// Contrast of text colours as the accessibility guidelines measure it, and the nearest colour that
// reads well enough on a set of backgrounds.

/** The least contrast for normal-size text (level AA). */
export const TEXT_CONTRAST = 4.5;

type Rgba = [number, number, number, number];

/** "#rgb", "#rrggbb" or "rgb(a)(r, g, b[, a])" → channels 0–255 and alpha 0–1. */
export function parseColor(css: string): Rgba {
  const value = css.trim().toLowerCase();
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/.exec(value)?.[1];
  if (hex) {
    const full = hex.length === 3 ? [...hex].map((c) => c + c).join('') : hex;
    return [0, 2, 4].map((i) => parseInt(full.slice(i, i + 2), 16)).concat(1) as Rgba;
  }
  const fn = /^rgba?\(([^)]+)\)$/.exec(value)?.[1];
  if (fn) {
    const [r = 0, g = 0, b = 0, a = 1] = fn
      .split(/[\s,/]+/)
      .filter(Boolean)
      .map(Number);
    return [r, g, b, a];
  }
  throw new Error(`not a colour: ${css}`);
}

function toCss([r, g, b, a]: Rgba): string {
  if (a < 1) return `rgba(${Math.round(r)}, ${Math.round(g)}, ${Math.round(b)}, ${Number(a.toFixed(2))})`;
  return `#${[r, g, b].map((c) => Math.round(c).toString(16).padStart(2, '0')).join('')}`;
}

/** A colour with alpha as it shows over an opaque background. */
function over([r, g, b, a]: Rgba, bg: Rgba): Rgba {
  return [r * a + bg[0] * (1 - a), g * a + bg[1] * (1 - a), b * a + bg[2] * (1 - a), 1];
}

/** A translucent surface (a disabled field's tint) as it shows over an opaque `base`. */
export function flatten(surface: string, base: string): string {
  return toCss(over(parseColor(surface), parseColor(base)));
}

function luminance([r, g, b]: Rgba): number {
  const lin = (c: number) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

/** Contrast ratio (1–21) of a text colour over an opaque background. */
export function contrastRatio(text: string, background: string): number {
  const bg = parseColor(background);
  const a = luminance(over(parseColor(text), bg));
  const b = luminance(bg);
  return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
}

/**
 * The colour nearest to `text` that has at least `min` contrast on every background: a translucent
 * colour is made more opaque, an opaque one is mixed toward black on light backgrounds and toward
 * white on dark ones. A colour that already reads well is returned as it is.
 */
export function readableOn(text: string, backgrounds: readonly string[], min = TEXT_CONTRAST): string {
  const reads = (css: string) => backgrounds.every((bg) => contrastRatio(css, bg) >= min);
  if (reads(text)) return text;
  const start = parseColor(text);
  const darkBackground = luminance(parseColor(backgrounds[0] ?? '#fff')) < 0.18;
  for (let step = 1; step <= 100; step++) {
    const share = step / 100;
    let next: Rgba;
    if (start[3] < 1) {
      next = [start[0], start[1], start[2], Math.min(1, start[3] + share)];
    } else {
      const target = darkBackground ? 255 : 0;
      next = [...start.slice(0, 3).map((c) => c + (target - c) * share), 1] as Rgba;
    }
    const css = toCss(next);
    if (reads(css)) return css;
  }
  return darkBackground ? '#ffffff' : '#000000';
}
