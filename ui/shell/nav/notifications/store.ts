import { asNotification, type AppNotification } from './model';

export const BELL_LIMIT = 50;
export const SEEN_LIMIT = 500;
export const BANNER_MS = 4500;
export const DROPDOWN_LIMIT = 20;
export const CENTRE_LIMIT = 100;

export interface NotificationList {
  data: AppNotification[];
  unread?: number;
}

/** The notification endpoints, bearer token only. */
export interface NotificationApi {
  list(limit: number): Promise<NotificationList>;
  unreadCount(): Promise<number>;
  markRead(id: string): Promise<void>;
  markAllRead(): Promise<void>;
  remove(id: string): Promise<void>;
  clear(): Promise<void>;
}

export interface NotificationState {
  unread: number;
  /** The bell's list, newest first, one entry per id. */
  bell: readonly AppNotification[];
  banners: readonly AppNotification[];
  centreOpen: boolean;
  centreLoading: boolean;
  centre: readonly AppNotification[];
  selectedId: string | null;
}

interface Timers {
  setTimeout(callback: () => void, ms: number): unknown;
}

/** Puts a notification on top, dropping an older entry of the same id, and keeps at most `limit`. */
export function putOnTop(
  list: readonly AppNotification[],
  item: AppNotification,
  limit: number,
): AppNotification[] {
  return [item, ...list.filter((other) => other.id !== item.id)].slice(0, limit);
}

/** Reads an unread count answer: a number or {count}. */
export function readCount(answer: unknown): number | null {
  const value =
    typeof answer === 'object' && answer !== null ? (answer as { count?: unknown }).count : answer;
  const count = Number(value);
  return typeof value !== 'boolean' && value !== null && value !== '' && Number.isFinite(count) && count >= 0
    ? Math.floor(count)
    : null;
}

export function readList(answer: unknown): NotificationList {
  const record = (answer ?? {}) as { data?: unknown; unread?: unknown };
  const data = Array.isArray(record.data) ? record.data : Array.isArray(answer) ? answer : [];
  return {
    data: data.map(asNotification).filter((n): n is AppNotification => n !== null),
    unread: readCount(record.unread) ?? undefined,
  };
}

/**
 * The shell's notifications: unread count, bell list, banners for first sightings and the centre.
 * Calls that fail change nothing.
 */
export class NotificationStore {
  private state: NotificationState = {
    unread: 0,
    bell: [],
    banners: [],
    centreOpen: false,
    centreLoading: false,
    centre: [],
    selectedId: null,
  };
  private readonly seen: string[] = [];
  private readonly seenSet = new Set<string>();
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly api: NotificationApi,
    private readonly timers: Timers = { setTimeout: (callback, ms) => setTimeout(callback, ms) },
    private readonly log: (...args: unknown[]) => void = (...args) => console.warn(...args),
  ) {}

  getState = (): NotificationState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Counts changes of the unread count, so an answer asked for before a change is known as stale. */
  private countChanges = 0;

  private update(patch: Partial<NotificationState>): void {
    if ('unread' in patch) this.countChanges++;
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  private failed(what: string) {
    return (error: unknown) => {
      this.log(`notifications: ${what} failed:`, error);
      return undefined;
    };
  }

  setUnread(count: number): void {
    if (count !== this.state.unread) this.update({ unread: count });
  }

  /**
   * Loads the count. An answer that arrives after the count changed meanwhile (a stream message, a
   * notification marked read) is older than what is shown and is dropped.
   */
  async refreshCount(): Promise<void> {
    const asked = this.countChanges;
    const count = await this.api.unreadCount().catch(this.failed('unread count'));
    if (count !== undefined && asked === this.countChanges) this.setUnread(count);
  }

  /** A notification from the stream: on top of the bell (and the open centre); a banner when first seen. */
  receive(raw: unknown): void {
    const item = asNotification(raw);
    if (!item) return;
    const patch: Partial<NotificationState> = { bell: putOnTop(this.state.bell, item, BELL_LIMIT) };
    if (this.state.centreOpen) patch.centre = putOnTop(this.state.centre, item, CENTRE_LIMIT);
    if (!this.seenSet.has(item.id)) {
      this.remember(item.id);
      patch.banners = [...this.state.banners.filter((b) => b.id !== item.id), item];
      this.timers.setTimeout(() => this.dismissBanner(item.id), BANNER_MS);
    }
    this.update(patch);
  }

  private remember(id: string): void {
    this.seen.push(id);
    this.seenSet.add(id);
    while (this.seen.length > SEEN_LIMIT) this.seenSet.delete(this.seen.shift()!);
  }

  dismissBanner(id: string): void {
    if (this.state.banners.some((b) => b.id === id)) {
      this.update({ banners: this.state.banners.filter((b) => b.id !== id) });
    }
  }

  /** The bell's drop-down opened: the latest 20 and the count. */
  async loadDropdown(): Promise<void> {
    const [list] = await Promise.all([
      this.api.list(DROPDOWN_LIMIT).catch(this.failed('list')),
      this.refreshCount(),
    ]);
    if (list) this.update({ bell: list.data.slice(0, BELL_LIMIT) });
  }

  async openCentre(selectedId: string | null = null): Promise<void> {
    const selected = selectedId ? this.state.bell.find((item) => item.id === selectedId) : undefined;
    this.update({ centreOpen: true, centreLoading: true, centre: selected ? [selected] : [], selectedId });
    const list = await this.api.list(CENTRE_LIMIT).catch(this.failed('list'));
    if (!this.state.centreOpen) return;
    if (!list) {
      this.update({ centreLoading: false });
      return;
    }
    // What arrived on the stream during the load (and the item opened from the bell) stays on top.
    const early = this.state.centre;
    const centre = [...early, ...list.data.filter((item) => !early.some((other) => other.id === item.id))];
    this.update({ centre: centre.slice(0, CENTRE_LIMIT), centreLoading: false });
  }

  closeCentre(): void {
    this.update({ centreOpen: false, centre: [], selectedId: null });
  }

  select(id: string | null): void {
    this.update({ selectedId: id });
    if (id) void this.markRead(id);
  }

  private find(id: string): AppNotification | undefined {
    return this.state.centre.find((n) => n.id === id) ?? this.state.bell.find((n) => n.id === id);
  }

  private setRead(list: readonly AppNotification[], id?: string): AppNotification[] {
    return list.map((n) => (id === undefined || n.id === id ? { ...n, isRead: true } : n));
  }

  async markRead(id: string): Promise<boolean> {
    const wasUnread = this.find(id)?.isRead !== true;
    const ok = await this.api.markRead(id).then(() => true, this.failed('mark read'));
    if (!ok) return false;
    this.update({
      bell: this.setRead(this.state.bell, id),
      centre: this.setRead(this.state.centre, id),
      unread: wasUnread ? Math.max(0, this.state.unread - 1) : this.state.unread,
    });
    return true;
  }

  async markAllRead(): Promise<void> {
    const ok = await this.api.markAllRead().then(() => true, this.failed('mark all read'));
    if (ok)
      this.update({
        bell: this.setRead(this.state.bell),
        centre: this.setRead(this.state.centre),
        unread: 0,
      });
  }

  async remove(id: string): Promise<void> {
    const target = this.find(id);
    const ok = await this.api.remove(id).then(() => true, this.failed('delete'));
    if (!ok) return;
    this.update({
      bell: this.state.bell.filter((n) => n.id !== id),
      centre: this.state.centre.filter((n) => n.id !== id),
      selectedId: this.state.selectedId === id ? null : this.state.selectedId,
      unread: target && !target.isRead ? Math.max(0, this.state.unread - 1) : this.state.unread,
    });
  }

  async clear(): Promise<void> {
    const ok = await this.api.clear().then(() => true, this.failed('clear'));
    if (ok) this.update({ bell: [], centre: [], selectedId: null, unread: 0 });
  }
}
