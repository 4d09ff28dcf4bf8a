// Report answers: rows and the summary line (the service's figures when it sent them, else the
// sums of the rows), the payment progress of a summary row, and the CSV file's name.
import type { CsvValue } from '../../shell/blocks';

export type Answer = unknown;

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : Number(v) || 0);

/** The service's summary object (`summary` or `kpi`) when the answer is an object carrying one. */
export function answerPart(answer: Answer, key: 'summary' | 'kpi'): Record<string, unknown> | null {
  if (!answer || typeof answer !== 'object' || Array.isArray(answer)) return null;
  const part = (answer as Record<string, unknown>)[key];
  return part && typeof part === 'object' ? (part as Record<string, unknown>) : null;
}

export const sum = <T>(rows: readonly T[], read: (r: T) => unknown) =>
  rows.reduce((total, r) => total + num(read(r)), 0);

/** Figures of a summary line: the service's where it sent the object, else computed from the rows. */
export function figures<T>(
  answer: Answer,
  rows: readonly T[],
  key: 'summary' | 'kpi',
  fromRows: (rows: readonly T[]) => Record<string, number>,
): Record<string, number> {
  const given = answerPart(answer, key);
  if (!given) return fromRows(rows);
  return Object.fromEntries(Object.entries(fromRows(rows)).map(([k]) => [k, num(given[k])]));
}

/** Paid ÷ total as a whole percent (halves up); 0 without a total. */
export function payProgress(paid: unknown, total: unknown): number {
  const t = num(total);
  return t > 0 ? Math.round((num(paid) / t) * 100) : 0;
}

export type ProgressTone = 'success' | 'warning' | 'neutral';
export const progressTone = (percent: number): ProgressTone =>
  percent >= 100 ? 'success' : percent > 0 ? 'warning' : 'neutral';

/** "采购明细报表_2026-05-21.csv": the prefix and today's UTC date. */
export function reportFileName(prefix: string, now: Date = new Date()): string {
  return `${prefix}_${now.toISOString().slice(0, 10)}.csv`;
}

/** A cell of a CSV row: absent values empty. */
export const cell = (v: unknown): CsvValue =>
  v === undefined || v === null ? '' : typeof v === 'object' ? JSON.stringify(v) : (v as CsvValue);

/** The first ten characters of a date text, or empty. */
export const day = (v: unknown) => (typeof v === 'string' ? v.slice(0, 10) : '');
