import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';

export type TextVars = Record<string, string | number | undefined>;

/** Texts of the "vezade-material" catalogue, each with the default shown when the key is missing. */
export function useMaterialText() {
  const { t } = useTranslation('vezade-material');
  return useCallback(
    (key: string, defaultValue: string, vars?: TextVars) => t(key, { defaultValue, ...vars }),
    [t],
  );
}
export type MaterialText = ReturnType<typeof useMaterialText>;

/** The text, or "-" when it is empty. */
export const orDash = (value: unknown, dash = '-'): string =>
  value == null || String(value).trim() === '' ? dash : String(value);

/** A typed number, or `fallback` when empty or not a number. */
export function numberOr(value: unknown, fallback: number): number {
  if (value == null || String(value).trim() === '') return fallback;
  const n = Number(String(value).trim());
  return Number.isFinite(n) ? n : fallback;
}

/** The fixed-width font of codes and identifiers. */
export const MONO = { fontFamily: 'ui-monospace, SFMono-Regular, Menlo, Consolas, monospace' };
