import type { CSSProperties } from 'react';

/**
 * A screen of its own before the navigation shell: it fills the window and centres what it holds.
 * The padding lies inside the window's height, so a screen that fits shows no scroll bar.
 */
export const FULL_WINDOW: CSSProperties = {
  minHeight: '100vh',
  boxSizing: 'border-box',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  padding: 24,
};

/** The same with centred text: the access gate and the SSO result. */
export const CENTRED_MESSAGE: CSSProperties = { ...FULL_WINDOW, textAlign: 'center' };
