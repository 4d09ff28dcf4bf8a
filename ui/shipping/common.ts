import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';

export type TextVars = Record<string, string | number | undefined>;

/** Texts of the "vezade-ship" catalogue, each with the default shown when the key is missing. */
export function useShipText() {
  const { t } = useTranslation('vezade-ship');
  return useCallback(
    (key: string, defaultValue: string, vars?: TextVars) => t(key, { defaultValue, ...vars }),
    [t],
  );
}
export type ShipText = ReturnType<typeof useShipText>;

/**
 * An amount typed into a cost field: a number ≥ 0, or null for an empty, non-numeric or negative
 * entry (which must be refused rather than sent as a zero cost).
 */
export function typedAmount(value: unknown): number | null {
  const text = value == null ? '' : String(value).trim();
  if (text === '') return null;
  const n = Number(text);
  return Number.isFinite(n) && n >= 0 ? n : null;
}

/** A number of a line as typed: empty counts as 0; anything else not a number ≥ 0 is null. */
export function lineNumber(value: unknown): number | null {
  const text = value == null ? '' : String(value).trim();
  if (text === '') return 0;
  const n = Number(text);
  return Number.isFinite(n) && n >= 0 ? n : null;
}
