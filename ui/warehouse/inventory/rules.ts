// Display rules of the inventory screens: marks, chips, signs, sums and default dates.

export type Tone = 'success' | 'warning' | 'error' | 'processing' | 'default';

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** A number from the service, missing and non-numbers counted as 0 (for sums). */
export function orZero(v: unknown): number {
  return finite(v) ? v : 0;
}

/** A mark is due only when the threshold is set. */
export function isSet(v: unknown): v is number {
  return finite(v);
}

/** Safety stock warns when the available quantity is strictly below it. */
export function belowSafety(available: unknown, safetyStock: unknown): boolean {
  return isSet(safetyStock) && orZero(available) < safetyStock;
}

/** The reorder point is reached when the available quantity is at or below it. */
export function atReorder(available: unknown, reorderPoint: unknown): boolean {
  return isSet(reorderPoint) && orZero(available) <= reorderPoint;
}

/** Stock age: green up to 30 days, warning up to 90, red above (long age). */
export function ageTone(days: number): Tone {
  if (days <= 30) return 'success';
  if (days <= 90) return 'warning';
  return 'error';
}

export const LONG_AGE_DAYS = 90;
export function isLongAge(days: unknown): boolean {
  return finite(days) && days > LONG_AGE_DAYS;
}

/** A record's change: "+5" green, "0" green, "-3" red. */
export function changeDisplay(change: unknown): { text: string; tone: 'success' | 'error' } {
  const n = orZero(change);
  const grouped = n.toLocaleString('zh-CN', { maximumFractionDigits: 4 });
  return n >= 0
    ? { text: n > 0 ? `+${grouped}` : grouped, tone: 'success' }
    : { text: grouped, tone: 'error' };
}

/** Sum of one field over rows; missing values count 0. */
export function sumOf<T>(rows: readonly T[], key: keyof T): number {
  return rows.reduce((total, row) => total + orZero(row[key]), 0);
}

/** YYYY-MM-DD of the local calendar day. */
export function localDay(date: Date): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${p(date.getMonth() + 1)}-${p(date.getDate())}`;
}

/** The daily inventory's default range: today and the 14 local calendar days before it. */
export function dailyDefaults(now: Date = new Date()): { fromDate: string; toDate: string } {
  const from = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 14);
  return { fromDate: localDay(from), toDate: localDay(now) };
}

/** Rows whose SKU or ASIN contains the search text, ignoring case; blank keeps everything. */
export function matchSkuOrAsin<T extends { sku?: unknown; asin?: unknown }>(
  rows: readonly T[],
  search: string,
): T[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return [...rows];
  return rows.filter((r) =>
    [r.sku, r.asin].some((v) => typeof v === 'string' && v.toLowerCase().includes(needle)),
  );
}

/** Pages of a list: at least 1. */
export function pageCount(total: number, pageSize: number): number {
  return Math.max(1, Math.ceil(total / pageSize));
}

/** Chip tone of a change type; unknown types are neutral and shown raw. */
export const CHANGE_TYPE_TONES: Record<string, string> = {
  inbound: 'success',
  outbound: 'warning',
  transfer_in: 'processing',
  transfer_out: 'purple',
  taking_gain: 'success',
  taking_loss: 'error',
};
