/** The product theme "vezade". */
export const VEZADE_COLORS = {
  identity: '#477969',
  action: '#386B5A',
  bright: '#9ACCB8',
  tint: '#ECF3EF',
} as const;

export type ThemeMode = 'light' | 'dark';

/** The primary colour: the action colour in light mode, the bright one in dark mode. */
export function primaryColor(mode: ThemeMode): string {
  return mode === 'dark' ? VEZADE_COLORS.bright : VEZADE_COLORS.action;
}
