import { theme } from 'antd';
import { describe, expect, it } from 'vitest';
import { antdTheme } from './antdTheme';
import type { ThemeMode } from './colors';
import { contrastRatio, flatten, readableOn, TEXT_CONTRAST } from './contrast';

describe('contrast', () => {
  it.each([
    ['#ffffff', '#9ACCB8', 1.79],
    ['#8c8c8c', '#ffffff', 3.36],
    ['rgba(0,0,0,0.45)', '#ffffff', 3.36],
    ['#000', '#fff', 21],
    ['#4f4f4f', '#141414', 2.24],
  ])('%s on %s is %s:1', (text, background, ratio) => {
    expect(contrastRatio(text, background)).toBeCloseTo(ratio, 1);
  });

  it.each([
    ['an opaque colour on light backgrounds, darker', '#ff4d4f', ['#ffffff', '#f5f5f5']],
    ['an opaque colour on dark backgrounds, lighter', '#1668dc', ['#141414', '#111a2c']],
    ['a translucent grey, more opaque', 'rgba(0,0,0,0.45)', ['#ffffff', '#f5f5f5']],
    ['a translucent white on dark, more opaque', 'rgba(255,255,255,0.25)', ['#141414', '#1f1f1f']],
  ])('makes %s until it reads on every background', (_, colour, backgrounds) => {
    const readable = readableOn(colour, backgrounds);
    for (const bg of backgrounds) expect(contrastRatio(readable, bg)).toBeGreaterThanOrEqual(TEXT_CONTRAST);
    // Only as far as needed: one step less would not read.
    expect(readableOn(readable, backgrounds)).toBe(readable);
  });

  it('leaves a colour that already reads as it is', () => {
    expect(readableOn('#386B5A', ['#ffffff'])).toBe('#386B5A');
  });
});

describe('product theme', () => {
  const tokensOf = (mode: ThemeMode) =>
    theme.getDesignToken(antdTheme(mode)) as unknown as Record<string, string>;

  // Text token on the surfaces it is drawn on.
  const pairs: [string, string[]][] = [
    ['colorText', ['colorBgContainer', 'colorBgElevated', 'colorBgLayout']],
    ['colorTextSecondary', ['colorBgContainer', 'colorBgElevated', 'colorBgLayout']],
    ['colorTextTertiary', ['colorBgContainer', 'colorBgElevated', 'colorBgLayout']],
    ['colorTextDescription', ['colorBgContainer', 'colorBgElevated']],
    ['colorTextPlaceholder', ['colorBgContainer', 'colorBgElevated', 'colorBgContainerDisabled']],
    ['colorPrimary', ['colorBgContainer', 'colorBgElevated', 'colorPrimaryBg']],
    ['colorLink', ['colorBgContainer', 'colorBgElevated']],
    ['colorError', ['colorBgContainer', 'colorErrorBg']],
    ['colorWarning', ['colorBgContainer', 'colorWarningBg']],
    ['colorSuccess', ['colorBgContainer', 'colorSuccessBg']],
    ['colorInfo', ['colorBgContainer', 'colorInfoBg']],
    ['purple7', ['purple1', 'colorBgContainer']],
    ['gold7', ['gold1', 'colorBgContainer']],
    ['blue7', ['blue1', 'colorBgContainer']],
    ['red7', ['red1', 'colorBgContainer']],
  ];

  it.each(['light', 'dark'] as const)('every text reads on its surfaces in the %s theme', (mode) => {
    const tokens = tokensOf(mode);
    const failing = pairs.flatMap(([text, surfaces]) =>
      surfaces
        .map(
          (bg) =>
            [
              `${text} on ${bg}`,
              contrastRatio(tokens[text]!, flatten(tokens[bg]!, tokens.colorBgContainer!)),
            ] as const,
        )
        .filter(([, ratio]) => ratio < TEXT_CONTRAST),
    );
    expect(failing).toEqual([]);
  });

  it.each(['light', 'dark'] as const)('text on solid fills reads in the %s theme', (mode) => {
    const config = antdTheme(mode);
    const tokens = tokensOf(mode);
    const button = config.components?.Button ?? {};
    const primaryText = button.primaryColor ?? tokens.colorTextLightSolid!;
    const dangerText = button.dangerColor ?? tokens.colorTextLightSolid!;
    const badgeText = config.components?.Badge?.colorTextLightSolid ?? tokens.colorTextLightSolid!;
    expect(contrastRatio(primaryText, tokens.colorPrimary!)).toBeGreaterThanOrEqual(TEXT_CONTRAST);
    expect(contrastRatio(dangerText, tokens.colorError!)).toBeGreaterThanOrEqual(TEXT_CONTRAST);
    expect(contrastRatio(badgeText, tokens.colorError!)).toBeGreaterThanOrEqual(TEXT_CONTRAST);
  });

  it('keeps the product colours as given', () => {
    expect(tokensOf('light').colorPrimary?.toLowerCase()).toBe('#386b5a');
    expect(tokensOf('dark').colorPrimary?.toLowerCase()).toBe('#9accb8');
  });
});
