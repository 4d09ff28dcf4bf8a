import type { KeyValueStore } from '../ports';

/**
 * A fingerprint of a one-time ticket: enough to recognise it again, without keeping a still usable
 * ticket readable in storage. Two 32-bit FNV-1a variants give 64 bits.
 */
export function ticketFingerprint(ticket: string): string {
  let a = 0x811c9dc5;
  let b = 0x01000193 ^ 0x5bd1e995;
  for (let i = 0; i < ticket.length; i++) {
    const c = ticket.charCodeAt(i);
    a = Math.imul(a ^ c, 0x01000193);
    b = Math.imul(b ^ c, 0x01000193) ^ (b >>> 13);
  }
  return (a >>> 0).toString(16).padStart(8, '0') + (b >>> 0).toString(16).padStart(8, '0');
}

const LIMIT = 50;

/**
 * Tickets this window has already handled, with what came of each, in per-window storage: the
 * storage outlives the reload that follows a sign-in, while the host may still hold the ticket in its
 * queue or announce it again. The newest entries are kept.
 */
export class TicketLog<T> {
  constructor(
    private readonly store: KeyValueStore,
    private readonly key: string,
  ) {}

  private read(): [string, T][] {
    try {
      const value: unknown = JSON.parse(this.store.get(this.key) ?? '[]');
      return Array.isArray(value)
        ? value.filter((entry): entry is [string, T] => Array.isArray(entry) && typeof entry[0] === 'string')
        : [];
    } catch {
      return [];
    }
  }

  get(ticket: string): T | undefined {
    const print = ticketFingerprint(ticket);
    return this.read().find(([key]) => key === print)?.[1];
  }

  has(ticket: string): boolean {
    return this.get(ticket) !== undefined;
  }

  set(ticket: string, value: T): void {
    const print = ticketFingerprint(ticket);
    const entries = this.read().filter(([key]) => key !== print);
    entries.push([print, value]);
    this.store.set(this.key, JSON.stringify(entries.slice(-LIMIT)));
  }
}
