import { describe, expect, it } from 'vitest';
import { NAV_ENTRIES } from './navTable';
import { normalisePath, titleOf } from './paths';
import { closeTab, MAX_TABS, openTab, type TabState } from './tabs';
import { TabStore } from './tabStore';

const empty: TabState = { tabs: [], activeId: null };

function openAll(paths: string[], start = empty): TabState {
  return paths.reduce((state, path, i) => openTab(state, path, path, 1000 + i, `t${i}`), start);
}

describe('path normalisation', () => {
  it.each([
    ['/suppliers/', '/suppliers'],
    ['/suppliers//', '/suppliers'],
    ['/', '/'],
    ['', '/'],
    ['/purchase-orders/?tab=all', '/purchase-orders?tab=all'],
    ['/a/b?x=/y/', '/a/b?x=/y/'],
  ])('%s → %s', (input, expected) => expect(normalisePath(input)).toBe(expected));
});

describe('opening, activating and closing tabs', () => {
  it('activates the open tab for a path that differs only by a trailing "/"', () => {
    const state = openAll(['/suppliers', '/customers']);
    const again = openTab(state, '/suppliers/', 'x', 5000, 'new');
    expect(again.tabs).toHaveLength(2);
    expect(again.activeId).toBe('t0');
    expect(again.tabs[0].lastActiveAt).toBe(5000);
  });

  it('keeps paths with another query apart', () => {
    const state = openAll(['/inventory/current', '/inventory/current?tab=fba']);
    expect(state.tabs.map((t) => t.path)).toEqual(['/inventory/current', '/inventory/current?tab=fba']);
  });

  it('evicts the least recently used tab that is not the previously active one on the 13th', () => {
    // t0 is the oldest, but it was the active tab when the 13th opened; t1 is next oldest.
    let state = openAll(Array.from({ length: MAX_TABS }, (_, i) => `/p${i}`));
    state = openTab(state, '/p0', '', 9000, 'unused');
    state = openTab(state, '/p13', '', 9001, 'n13');
    expect(state.tabs).toHaveLength(MAX_TABS);
    expect(state.tabs.map((t) => t.path)).not.toContain('/p1');
    expect(state.tabs.map((t) => t.path)).toContain('/p0');
    expect(state.activeId).toBe('n13');
  });

  it('evicts the oldest when the previously active tab is the newest', () => {
    const state = openTab(
      openAll(Array.from({ length: MAX_TABS }, (_, i) => `/p${i}`)),
      '/p12',
      '',
      9000,
      'n',
    );
    expect(state.tabs.map((t) => t.path)).not.toContain('/p0');
    expect(state.tabs.map((t) => t.path)).toContain('/p11');
  });

  it.each([
    ['the active middle tab activates its right neighbour', 't1', 't1', 't2'],
    ['the active last tab activates the new last', 't2', 't2', 't1'],
    ['an inactive tab leaves the active one', 't2', 't0', 't2'],
  ])('closing %s', (_, active, closing, expected) => {
    const state = { ...openAll(['/a', '/b', '/c']), activeId: active };
    expect(closeTab(state, closing, 9).activeId).toBe(expected);
  });

  it('closing the only tab leaves none active', () => {
    expect(closeTab(openAll(['/a']), 't0', 9)).toEqual({ tabs: [], activeId: null });
  });
});

describe('tab titles', () => {
  const label = (item: { labelKey: string }) => item.labelKey;
  const items = NAV_ENTRIES.map((e) => e.item);
  const withQuery = [...items, { route: '/inventory/current?tab=fba', labelKey: 'fbaTab' }];
  it.each([
    ['/suppliers', 'items.suppliers'],
    ['/suppliers/', 'items.suppliers'],
    ['/purchase-orders?tab=all', 'items.purchaseOrders'],
    // Another `tab` is no exact match, and the route is no prefix followed by "/".
    ['/purchase-orders?tab=draft', 'purchase-orders'],
    ['/purchase-orders/po-7/edit', 'items.purchaseOrders · edit'],
    // "/shelves/inventory" is an item of its own, not "/shelves" plus a segment.
    ['/shelves/inventory', 'items.shelvesInventory'],
    ['/ship/forms/F%2017', 'items.shipForms · F 17'],
    ['/inventory/current?tab=fba', 'fbaTab'],
    ['/personal-settings', 'personal-settings'],
    ['/business?view=inventory', 'business'],
  ])('%s → %s', (path, expected) => expect(titleOf(path, withQuery, label)).toBe(expected));
});

describe('tab store', () => {
  it('starts from "/" on the dashboard tab and follows navigation inside a tab', () => {
    let now = 0;
    const store = new TabStore({ titleOf: (p) => `T${p}`, now: () => ++now });
    store.open('/dashboard', '工作台');
    store.open('/');
    expect(store.getState().tabs).toHaveLength(1);
    store.open('/suppliers');
    const id = store.getState().activeId!;
    store.follow(id, '/suppliers/s1/');
    expect(store.activeTab()).toMatchObject({ path: '/suppliers/s1', title: 'T/suppliers/s1/' });
  });
});
