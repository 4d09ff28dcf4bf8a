import { describe, expect, it, vi } from 'vitest';
import { actionTarget, ageText, categoryChip, type Translate } from './model';
import {
  BANNER_MS,
  BELL_LIMIT,
  NotificationStore,
  readCount,
  SEEN_LIMIT,
  type NotificationApi,
} from './store';
import { connectStream, parseStreamMessage, retryDelay, type EventSourceLike } from './stream';

// The built-in texts, as shown when no catalogue has the key.
const defaults: Translate = (_key, defaultValue, values) =>
  defaultValue.replace(/\{\{(\w+)\}\}/g, (_, name: string) => String(values?.[name] ?? ''));

function fakeApi(overrides: Partial<NotificationApi> = {}): NotificationApi {
  return {
    list: vi.fn(async () => ({ data: [] })),
    unreadCount: vi.fn(async () => 0),
    markRead: vi.fn(async () => undefined),
    markAllRead: vi.fn(async () => undefined),
    remove: vi.fn(async () => undefined),
    clear: vi.fn(async () => undefined),
    ...overrides,
  };
}

function storeWith(api = fakeApi()) {
  const timers: { callback: () => void; ms: number }[] = [];
  const store = new NotificationStore(
    api,
    { setTimeout: (callback, ms) => timers.push({ callback, ms }) },
    () => {},
  );
  return { store, timers, api };
}

describe('notification store', () => {
  it('keeps one bell entry per id, newest first, at most 50, and a banner only on first sighting', () => {
    const { store, timers } = storeWith();
    for (let i = 0; i < 60; i++) store.receive({ id: `n${i}`, title: `t${i}` });
    store.receive({ id: 'n59', title: 'again' });
    const { bell, banners } = store.getState();
    expect(bell).toHaveLength(BELL_LIMIT);
    expect(bell[0]).toMatchObject({ id: 'n59', title: 'again' });
    expect(bell.filter((n) => n.id === 'n59')).toHaveLength(1);
    expect(banners).toHaveLength(60);
    expect(timers.every((t) => t.ms === BANNER_MS)).toBe(true);
    timers[0].callback();
    expect(store.getState().banners.map((b) => b.id)).not.toContain('n0');
  });

  it('forgets the oldest sightings beyond 500, so such an id shows a banner again', () => {
    const { store } = storeWith();
    for (let i = 0; i <= SEEN_LIMIT; i++) store.receive({ id: `n${i}` });
    for (const b of store.getState().banners) store.dismissBanner(b.id);
    store.receive({ id: 'n1' });
    store.receive({ id: 'n0' });
    expect(store.getState().banners.map((b) => b.id)).toEqual(['n0']);
  });

  it('counts down on marking read, never below 0, and only for unread items', async () => {
    const { store } = storeWith();
    store.receive({ id: 'a' });
    store.setUnread(1);
    await store.markRead('a');
    await store.markRead('a');
    expect(store.getState().unread).toBe(0);
    store.receive({ id: 'b' });
    await store.markRead('b');
    expect(store.getState().unread).toBe(0);
    expect(store.getState().bell.every((n) => n.isRead)).toBe(true);
  });

  it('drops a loaded count that is older than a count the stream sent meanwhile', async () => {
    const answers: ((count: number) => void)[] = [];
    const { store } = storeWith(
      fakeApi({ unreadCount: () => new Promise((resolve) => answers.push(resolve)) }),
    );
    const stale = store.refreshCount();
    store.setUnread(1);
    answers[0]!(0);
    await stale;
    expect(store.getState().unread).toBe(1);
    const fresh = store.refreshCount();
    answers[1]!(4);
    await fresh;
    expect(store.getState().unread).toBe(4);
  });

  it('changes nothing when a call fails', async () => {
    const failing = () => Promise.reject(new Error('API 500'));
    const { store } = storeWith(
      fakeApi({
        markRead: failing,
        markAllRead: failing,
        remove: failing,
        clear: failing,
        list: failing,
        unreadCount: failing,
      }),
    );
    store.receive({ id: 'a' });
    store.setUnread(3);
    const before = store.getState();
    await store.markRead('a');
    await store.markAllRead();
    await store.remove('a');
    await store.clear();
    await store.loadDropdown();
    expect(store.getState()).toBe(before);
  });

  it('"全部已读" zeroes the count; opening the centre keeps stream arrivals on top', async () => {
    let resolveList: (value: { data: { id: string }[] }) => void = () => {};
    const { store } = storeWith(fakeApi({ list: () => new Promise((resolve) => (resolveList = resolve)) }));
    store.setUnread(7);
    await store.markAllRead();
    expect(store.getState().unread).toBe(0);
    const opening = store.openCentre();
    store.receive({ id: 'live' });
    resolveList({ data: [{ id: 'old1' }, { id: 'live' }, { id: 'old2' }] });
    await opening;
    expect(store.getState().centre.map((n) => n.id)).toEqual(['live', 'old1', 'old2']);
  });

  it.each([
    [5, 5],
    [{ count: 2 }, 2],
    ['3', 3],
    [{ count: -1 }, null],
    [null, null],
    [true, null],
  ])('reads the count answer %j as %j', (answer, expected) => expect(readCount(answer)).toBe(expected));
});

describe('notification details', () => {
  it.each([
    [{ link: '/purchase-orders/7' }, { kind: 'route', path: '/purchase-orders/7' }],
    [{ url: 'https://example.com/a' }, { kind: 'web', url: 'https://example.com/a' }],
    [
      { link: 'http://x.test', url: '/ignored' },
      { kind: 'web', url: 'http://x.test/' },
    ],
    [{ link: 'javascript:alert(1)' }, null],
    [{ link: 'file:///etc/passwd' }, null],
    [{ link: 'velmor-supply://business?view=inventory' }, null],
    [{ link: '//evil.test/x' }, null],
    [{ link: '/\\evil.test' }, null],
    [{ link: '/a\nb' }, null],
    [{ link: 42 }, null],
    [{}, null],
  ])('"前往处理" for %j', (data, expected) => expect(actionTarget({ id: '1', data })).toEqual(expected));

  it.each([
    [0, '刚刚'],
    [59_000, '刚刚'],
    [60_000, '1 分钟前'],
    [3_599_000, '59 分钟前'],
    [3_600_000, '1 小时前'],
    [86_400_000, '1 天前'],
    [10 * 86_400_000, '10 天前'],
  ])('age after %i ms is %s', (ms, text) => {
    const now = Date.parse('2024-05-10T12:00:00Z');
    expect(ageText(new Date(now - ms).toISOString(), now, defaults)).toBe(text);
  });

  it('labels the category by category, else type, else the type before the first "."', () => {
    expect(categoryChip({ id: '1', category: 'purchase', type: 'inventory.low' }, defaults).label).toBe(
      '采购',
    );
    expect(categoryChip({ id: '1', type: 'inventory.low' }, defaults).label).toBe('库存');
    expect(categoryChip({ id: '1', type: 'custom.thing' }, defaults).label).toBe('custom');
  });
});

class FakeSource implements EventSourceLike {
  onopen: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  closed = false;
  constructor(readonly url: string) {}
  close() {
    this.closed = true;
  }
}

describe('notification stream', () => {
  it('reconnects after errors with growing waits, the current token, and resets after an open', () => {
    const sources: FakeSource[] = [];
    const waits: number[] = [];
    const pending: (() => void)[] = [];
    let token = 'a';
    const received: unknown[] = [];
    const stop = connectStream({
      url: () => `/stream?access_token=${token}`,
      onMessage: (m) => received.push(m),
      open: (url) => {
        const source = new FakeSource(url);
        sources.push(source);
        return source;
      },
      setTimeout: (callback, ms) => {
        waits.push(ms);
        pending.push(callback);
      },
      clearTimeout: () => {},
    });
    sources[0].onmessage!({ data: '{"kind":"unread","payload":{"count":4}}' } as MessageEvent);
    sources[0].onmessage!({ data: 'not json' } as MessageEvent);
    sources[0].onerror!(new Event('error'));
    token = 'b';
    pending.shift()!();
    sources[1].onerror!(new Event('error'));
    pending.shift()!();
    sources[2].onopen!(new Event('open'));
    sources[2].onerror!(new Event('error'));
    expect(received).toEqual([{ kind: 'unread', payload: { count: 4 } }]);
    expect(sources[0].closed).toBe(true);
    expect(sources[1].url).toBe('/stream?access_token=b');
    expect(waits).toEqual([retryDelay(0), retryDelay(1), retryDelay(0)]);
    stop();
    expect(sources[2].closed).toBe(true);
  });

  it('caps the wait', () => {
    expect(retryDelay(0)).toBe(1000);
    expect(retryDelay(20)).toBe(30_000);
  });

  it.each([
    ['{"kind":"notification","payload":{"id":"1"}}', { kind: 'notification', payload: { id: '1' } }],
    ['{"kind":"other"}', null],
    ['[1]', null],
  ])('parses %s', (data, expected) => expect(parseStreamMessage(data)).toEqual(expected));
});
