import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { resolveTheme, THEME_PREF_KEY, useThemePreference } from './preference';
import { tints } from './palette';

type Listener = (event: MediaQueryListEvent) => void;

/** A system dark-mode setting the test can flip. */
function fakeSystem(dark: boolean) {
  const listeners = new Set<Listener>();
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_: string, l: Listener) => listeners.add(l),
    removeEventListener: (_: string, l: Listener) => listeners.delete(l),
  };
  vi.stubGlobal('matchMedia', () => query);
  return (next: boolean) => {
    dark = next;
    listeners.forEach((l) => l({ matches: next } as MediaQueryListEvent));
  };
}

function Probe() {
  const { preference, mode, setPreference } = useThemePreference();
  return (
    <button data-testid="probe" onClick={() => setPreference('dark')}>
      {preference}/{mode}
    </button>
  );
}

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('theme preference', () => {
  it.each([
    ['light', false, 'light'],
    ['dark', false, 'dark'],
    ['auto', true, 'dark'],
    ['auto', false, 'light'],
  ] as const)('%s with system dark %s resolves to %s', (pref, dark, mode) =>
    expect(resolveTheme(pref, dark)).toBe(mode),
  );

  it('defaults to auto, follows the system live, stores a choice and follows other windows', () => {
    const setSystemDark = fakeSystem(false);
    render(<Probe />);
    const probe = screen.getByTestId('probe');
    expect(probe.textContent).toBe('auto/light');

    act(() => setSystemDark(true));
    expect(probe.textContent).toBe('auto/dark');
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(document.documentElement.style.colorScheme).toBe('dark');

    localStorage.setItem(THEME_PREF_KEY, 'light');
    act(() => void window.dispatchEvent(new StorageEvent('storage', { key: THEME_PREF_KEY })));
    expect(probe.textContent).toBe('light/light');
    expect(document.documentElement.className).toBe('light');

    act(() => probe.click());
    expect(localStorage.getItem(THEME_PREF_KEY)).toBe('dark');
    expect(probe.textContent).toBe('dark/dark');
  });

  it('reads an unknown stored value as auto', () => {
    fakeSystem(false);
    localStorage.setItem(THEME_PREF_KEY, 'sepia');
    render(<Probe />);
    expect(screen.getByTestId('probe').textContent).toBe('auto/light');
  });

  it('derives ten tints ending in the colour, lighter in light mode and darker in dark mode', () => {
    const light = tints('#386B5A', 'light');
    const dark = tints('#386B5A', 'dark');
    expect(light).toHaveLength(10);
    expect(light[9].toUpperCase()).toBe('#386B5A');
    expect(dark[9].toUpperCase()).toBe('#386B5A');
    expect(light[0]).toBe('#ebf0ef');
    expect(dark[0]).toBe('#060b09');
  });
});
