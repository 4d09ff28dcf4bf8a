import { describe, expect, it } from 'vitest';
import { antdTheme } from './antdTheme';
import { applyInterfaceFont, FONT_VARIABLE, interfaceFontStack } from './fonts';

describe('interface font', () => {
  it.each([
    [
      'Windows (WebView2)',
      'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/131.0',
      "'Segoe UI'",
    ],
    ['macOS', 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15', '-apple-system'],
    ['Linux (WebKitGTK)', 'Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15', 'sans-serif'],
  ])('names only the faces of %s, ending in the generic family', (_, userAgent, first) => {
    const families = interfaceFontStack(userAgent)
      .split(',')
      .map((f) => f.trim());
    expect(families[0]).toBe(first);
    expect(families.at(-1)).toBe('sans-serif');
    expect(families.length).toBeLessThanOrEqual(3);
  });

  it('is the same for the kit and for the page text outside it', () => {
    const root = document.createElement('html');
    applyInterfaceFont(root);
    expect(root.style.getPropertyValue(FONT_VARIABLE)).toBe(interfaceFontStack());
    expect(antdTheme('light').token?.fontFamily).toBe(interfaceFontStack());
  });
});
