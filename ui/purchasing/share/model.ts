// Shares of a record and the colleagues it can be shared with, as the service answers them.
export type Permission = 'read' | 'write' | 'admin';

export interface Share {
  id: string;
  targetId: string;
  permission: Permission;
  expiresAt?: string | null;
}

export interface Colleague {
  id: string;
  name: string;
  email?: string;
}

/** A plain date stays as it is; an instant shows as its local calendar date. */
export function localDate(value: string): string {
  if (/^\d{4}-\d{2}-\d{2}$/.test(value)) return value;
  const d = new Date(value);
  if (Number.isNaN(d.getTime())) return value;
  const p = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}
