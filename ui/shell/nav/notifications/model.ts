import { hasControlCharacter } from '../text';

// The notification record as the shell uses it, and the small rules around it.

export interface AppNotification {
  id: string;
  type?: string;
  category?: string;
  severity?: string;
  title?: string;
  body?: string;
  createdAt?: string;
  isRead?: boolean;
  data?: Record<string, unknown>;
}

export function asNotification(value: unknown): AppNotification | null {
  if (!value || typeof value !== 'object') return null;
  const record = value as Record<string, unknown>;
  if (typeof record.id !== 'string' && typeof record.id !== 'number') return null;
  const text = (key: string) => (typeof record[key] === 'string' ? (record[key] as string) : undefined);
  const data =
    record.data && typeof record.data === 'object' && !Array.isArray(record.data) ? record.data : undefined;
  return {
    id: String(record.id),
    type: text('type'),
    category: text('category'),
    severity: text('severity'),
    title: text('title'),
    body: text('body'),
    createdAt: text('createdAt'),
    isRead: record.isRead === true,
    data: data as Record<string, unknown> | undefined,
  };
}

export function isAlert(notification: AppNotification): boolean {
  return notification.severity === 'warning' || notification.severity === 'critical';
}

/** Banner and dot colour: critical red, warning orange, otherwise the accent colour. */
export function severityColor(severity: string | undefined, accent: string): string {
  if (severity === 'critical') return '#d9363e';
  if (severity === 'warning') return '#fa8c16';
  return accent;
}

/** Looks a text up by key; the default is the (Chinese) text used when no catalogue has the key. */
export type Translate = (
  key: string,
  defaultValue: string,
  values?: Record<string, string | number>,
) => string;

/** "刚刚" under a minute, "{n} 分钟前" under an hour, "{n} 小时前" under a day, else "{n} 天前". */
export function ageText(createdAt: string | undefined, now: number, text: Translate): string {
  const at = createdAt ? Date.parse(createdAt) : NaN;
  if (!Number.isFinite(at)) return '';
  const seconds = Math.max(0, Math.floor((now - at) / 1000));
  if (seconds < 60) return text('notifications.justNow', '刚刚');
  if (seconds < 3600) {
    return text('notifications.minutesAgo', '{{count}} 分钟前', { count: Math.floor(seconds / 60) });
  }
  if (seconds < 86400) {
    return text('notifications.hoursAgo', '{{count}} 小时前', { count: Math.floor(seconds / 3600) });
  }
  return text('notifications.daysAgo', '{{count}} 天前', { count: Math.floor(seconds / 86400) });
}

const CATEGORIES: Record<string, { label: string; color: string }> = {
  system: { label: '系统', color: 'default' },
  purchase: { label: '采购', color: 'green' },
  inventory: { label: '库存', color: 'blue' },
  warehouse: { label: '仓库', color: 'geekblue' },
  shipping: { label: '发货', color: 'purple' },
  alibaba: { label: '1688', color: 'orange' },
  alert: { label: '预警', color: 'red' },
  approval: { label: '审批', color: 'cyan' },
  finance: { label: '财务', color: 'gold' },
};

/** Label and colour of the category chip: by `category`, else by `type` or its part before the first ".". */
export function categoryChip(
  notification: AppNotification,
  text: Translate,
): { label: string; color: string } {
  const type = notification.type ?? '';
  for (const key of [notification.category, type, type.split('.')[0]]) {
    const known = key ? CATEGORIES[key] : undefined;
    if (key && known)
      return { label: text(`notifications.category.${key}`, known.label), color: known.color };
  }
  const label = notification.category || type.split('.')[0] || '';
  return { label, color: 'default' };
}

const SEVERITIES: Record<string, string> = { info: '普通', warning: '警告', critical: '严重' };

/** The severity's name, for the coloured dot that shows it. */
export function severityText(severity: string | undefined, text: Translate): string {
  const key = severity && severity in SEVERITIES ? severity : 'info';
  return text(`notifications.severity.${key}`, SEVERITIES[key]!);
}

/** Where "前往处理" leads: an in-app route or an http(s) address; anything else is not offered. */
export type ActionTarget = { kind: 'route'; path: string } | { kind: 'web'; url: string };

export function actionTarget(notification: AppNotification): ActionTarget | null {
  const raw = notification.data?.link ?? notification.data?.url;
  if (typeof raw !== 'string') return null;
  const link = raw.trim();
  if (!link || hasControlCharacter(link)) return null;
  // "//host" and "/\host" are addresses of other hosts, not routes.
  if (link.startsWith('/') && !link.startsWith('//') && !link.startsWith('/\\')) {
    return { kind: 'route', path: link };
  }
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return null;
  }
  return url.protocol === 'http:' || url.protocol === 'https:' ? { kind: 'web', url: url.href } : null;
}

/** The `data` entries shown as rows in the detail (the link itself is the button). */
export function detailRows(notification: AppNotification): [string, string][] {
  return Object.entries(notification.data ?? {})
    .filter(([key]) => key !== 'link' && key !== 'url')
    .map(([key, value]) => [key, typeof value === 'string' ? value : JSON.stringify(value)]);
}
