// Inventory report rules: chip tones, sums and the default dates.
import { localDay } from '../inventory/rules';

export type Tone = 'error' | 'warning' | 'default' | 'success';

/** Idle days: red from 180, warning from 90, else neutral. */
export function idleTone(days: number): Tone {
  return days >= 180 ? 'error' : days >= 90 ? 'warning' : 'default';
}

/** Turnover rate: green from 1, warning from 0.3, else red. */
export function turnoverTone(rate: number): Tone {
  return rate >= 1 ? 'success' : rate >= 0.3 ? 'warning' : 'error';
}

/** A figure of the answer as a number: numeric texts count, anything else 0. */
export function toNumber(v: unknown): number {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : 0;
}

export function sum<T>(rows: readonly T[], pick: (row: T) => unknown): number {
  return rows.reduce((total, row) => total + toNumber(pick(row)), 0);
}

/** Mean of a figure over the rows; 0 without rows. */
export function mean<T>(rows: readonly T[], pick: (row: T) => unknown): number {
  return rows.length ? sum(rows, pick) / rows.length : 0;
}

/** Whole days, or null when not a finite number. */
export function wholeDays(v: unknown): number | null {
  return typeof v === 'number' && Number.isFinite(v) ? Math.round(v) : null;
}

/** The turnover report's default range: 30 local calendar days back to today. */
export function turnoverDefaults(now: Date = new Date()): { dateFrom: string; dateTo: string } {
  const from = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 30);
  return { dateFrom: localDay(from), dateTo: localDay(now) };
}
