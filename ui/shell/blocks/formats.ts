/** Shown for a missing value; catalogue (master data) screens use `MISSING_PLAIN`. */
export const MISSING = '—';
export const MISSING_PLAIN = '-';

export type NumberLike = number | string | null | undefined;

export interface MissingOption {
  /** Text for a missing value ("—" unless the screen says otherwise). */
  missing?: string;
}

const formatters = new Map<string, Intl.NumberFormat>();
function numberFormat(min: number, max: number): Intl.NumberFormat {
  const key = `${min}:${max}`;
  let f = formatters.get(key);
  if (!f) {
    f = new Intl.NumberFormat('zh-CN', { minimumFractionDigits: min, maximumFractionDigits: max });
    formatters.set(key, f);
  }
  return f;
}

/** The number a service value stands for; undefined when missing, NaN when not a number. */
function toNumber(value: NumberLike): number | undefined {
  if (value === null || value === undefined) return undefined;
  if (typeof value === 'number') return value;
  const text = value.trim();
  if (text === '') return undefined;
  return Number(text);
}

function format(value: NumberLike, min: number, max: number, opts?: MissingOption): string {
  const n = toNumber(value);
  if (n === undefined) return opts?.missing ?? MISSING;
  // A text that is not a number is shown as the service sent it rather than hidden.
  if (!Number.isFinite(n)) return String(value);
  return numberFormat(min, max).format(n);
}

/** Quantities and integers: Chinese digit grouping; a fractional quantity keeps its decimals (up to 4). */
export function formatQuantity(value: NumberLike, opts?: MissingOption): string {
  return format(value, 0, 4, opts);
}

/** The general number format: grouping and at most 4 fraction digits. */
export function formatNumber(value: NumberLike, opts?: MissingOption): string {
  return format(value, 0, 4, opts);
}

/** Amounts of a document (an order's total): always two decimals, grouped ("1,690.00"). */
export function formatAmount(value: NumberLike, opts?: MissingOption): string {
  return format(value, 2, 2, opts);
}

export type MoneyScale = 2 | 4;
/** Purchasing and shipping show 2 decimals at most; products and inventory 4. */
export const MONEY_TRADE: MoneyScale = 2;
export const MONEY_STOCK: MoneyScale = 4;

export function formatMoney(
  value: NumberLike,
  scale: MoneyScale = MONEY_TRADE,
  opts?: MissingOption,
): string {
  return format(value, 0, scale, opts);
}

/** Volumes: 4 decimals in cubic metres. */
export function formatVolume(value: NumberLike, opts?: MissingOption): string {
  const n = toNumber(value);
  if (n === undefined) return opts?.missing ?? MISSING;
  if (!Number.isFinite(n)) return String(value);
  return `${numberFormat(4, 4).format(n)} m³`;
}

/** Date columns: the first ten characters (YYYY-MM-DD) of the service's ISO text. */
export function formatDate(value: string | null | undefined, opts?: MissingOption): string {
  if (!value) return opts?.missing ?? MISSING;
  return value.slice(0, 10);
}

/** Local date and time of an ISO text, or the missing mark. */
export function formatDateTime(value: string | null | undefined, opts?: MissingOption): string {
  if (!value) return opts?.missing ?? MISSING;
  const d = new Date(value);
  if (Number.isNaN(d.getTime())) return value;
  const p = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}:${p(d.getSeconds())}`;
}

/**
 * The local date of an ISO date-time text (YYYY-MM-DD); a bare date is a calendar day and stays as it
 * is, since reading it as midnight UTC would move it a day back west of Greenwich.
 */
export function formatLocalDate(value: string | null | undefined, opts?: MissingOption): string {
  if (!value) return opts?.missing ?? MISSING;
  if (/^\d{4}-\d{2}-\d{2}$/.test(value)) return value;
  const d = new Date(value);
  if (Number.isNaN(d.getTime())) return value;
  const p = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}
