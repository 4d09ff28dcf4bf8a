import { normalisePath } from './paths';

export const MAX_TABS = 12;

export interface Tab {
  id: string;
  /** Route with query, normalised. */
  path: string;
  title: string;
  lastActiveAt: number;
}

export interface TabState {
  tabs: readonly Tab[];
  activeId: string | null;
}

export function activateTab(state: TabState, id: string, now: number): TabState {
  if (!state.tabs.some((tab) => tab.id === id)) return state;
  return {
    tabs: state.tabs.map((tab) => (tab.id === id ? { ...tab, lastActiveAt: now } : tab)),
    activeId: id,
  };
}

/**
 * Opens a path: an open tab with the same normalised path is activated; otherwise a new tab is added
 * and activated, and beyond the limit the least recently active tab goes, sparing the tab that was
 * active before (and the new one).
 */
export function openTab(state: TabState, path: string, title: string, now: number, newId: string): TabState {
  const normal = normalisePath(path);
  const existing = state.tabs.find((tab) => normalisePath(tab.path) === normal);
  if (existing) return activateTab(state, existing.id, now);

  const previous = state.activeId;
  let tabs: Tab[] = [...state.tabs, { id: newId, path: normal, title, lastActiveAt: now }];
  if (tabs.length > MAX_TABS) {
    let victim: Tab | undefined;
    for (const tab of tabs) {
      if (tab.id === previous || tab.id === newId) continue;
      if (!victim || tab.lastActiveAt < victim.lastActiveAt) victim = tab;
    }
    victim ??= tabs[tabs.length - 1];
    tabs = tabs.filter((tab) => tab !== victim);
  }
  return { tabs, activeId: newId };
}

/** Closes a tab; closing the active one activates the tab now at its place, else the last, else none. */
export function closeTab(state: TabState, id: string, now: number): TabState {
  const index = state.tabs.findIndex((tab) => tab.id === id);
  if (index < 0) return state;
  const tabs = state.tabs.filter((tab) => tab.id !== id);
  if (state.activeId !== id) return { tabs, activeId: state.activeId };
  const next = tabs[index] ?? tabs[tabs.length - 1];
  return next ? activateTab({ tabs, activeId: null }, next.id, now) : { tabs, activeId: null };
}

/** The page inside a tab navigated: its path and title follow. */
export function followTab(state: TabState, id: string, path: string, title: string): TabState {
  const normal = normalisePath(path);
  return {
    ...state,
    tabs: state.tabs.map((tab) =>
      tab.id === id && (tab.path !== normal || tab.title !== title) ? { ...tab, path: normal, title } : tab,
    ),
  };
}
