import { formatQuantity, MISSING, type NumberLike } from '../../shell/blocks';

/** Counts: Chinese digit grouping. */
export function formatCount(value: NumberLike): string {
  return formatQuantity(value);
}

const yuan = new Intl.NumberFormat('zh-CN', { maximumFractionDigits: 0 });

/** Money on the dashboard: "¥" and the whole amount (rounded) with Chinese digit grouping. */
export function formatYuan(value: NumberLike): string {
  if (value === null || value === undefined || (typeof value === 'string' && value.trim() === ''))
    return MISSING;
  const n = Number(value);
  if (!Number.isFinite(n)) return String(value);
  return `¥${yuan.format(n)}`;
}

export type Tone = 'success' | 'warning' | 'danger';

export interface SyncAge {
  key: 'sync.never' | 'sync.justNow' | 'sync.minutesAgo' | 'sync.hoursAgo' | 'sync.daysAgo';
  fallback: string;
  values?: Record<string, number>;
  tone: Tone;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** The chip of a synchronisation: its relative age and a colour by how stale it is. */
export function syncAge(timestamp: string | null | undefined, now: number): SyncAge {
  const at = timestamp ? Date.parse(timestamp) : NaN;
  if (Number.isNaN(at)) return { key: 'sync.never', fallback: 'Never synced', tone: 'danger' };
  const age = now - at;
  const tone: Tone = age < DAY ? 'success' : age < 3 * DAY ? 'warning' : 'danger';
  if (age < MINUTE) return { key: 'sync.justNow', fallback: 'Just now', tone };
  const m = Math.floor(age / MINUTE);
  if (m < 60) return { key: 'sync.minutesAgo', fallback: '{{m}} min ago', values: { m }, tone };
  const h = Math.floor(m / 60);
  if (h < 24) return { key: 'sync.hoursAgo', fallback: '{{h}} h ago', values: { h }, tone };
  return { key: 'sync.daysAgo', fallback: '{{d}} d ago', values: { d: Math.floor(h / 24) }, tone };
}

/** A series is drawn only when some point is not zero. */
export function hasTrendData(points: readonly { value: number }[] | undefined): boolean {
  return (points ?? []).some((p) => Number(p.value) !== 0 && Number.isFinite(Number(p.value)));
}
