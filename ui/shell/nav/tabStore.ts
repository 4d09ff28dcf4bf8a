import { activateTab, closeTab, followTab, openTab, type TabState } from './tabs';
import { normalisePath } from './paths';

export const START_PATH = '/dashboard';

export interface TabStoreOptions {
  /** Title of a path opened without one, and of every path a page navigates to. */
  titleOf: (path: string) => string;
  now?: () => number;
}

/** "/" is the dashboard's address; opening it finds the dashboard tab instead of adding another. */
function resolveStart(path: string): string {
  return normalisePath(path) === '/' ? START_PATH : path;
}

/** The open tabs of the shell; the shell starts with one tab on the dashboard. */
export class TabStore {
  private state: TabState = { tabs: [], activeId: null };
  private counter = 0;
  private readonly listeners = new Set<() => void>();
  private readonly now: () => number;

  constructor(private readonly options: TabStoreOptions) {
    this.now = options.now ?? Date.now;
  }

  getState = (): TabState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(next: TabState): void {
    if (next === this.state) return;
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  }

  open = (path: string, title?: string): void => {
    const target = resolveStart(path);
    const id = `tab-${++this.counter}`;
    this.set(openTab(this.state, target, title || this.options.titleOf(target), this.now(), id));
  };

  close = (id: string): void => this.set(closeTab(this.state, id, this.now()));

  activate = (id: string): void => {
    if (this.state.activeId !== id) this.set(activateTab(this.state, id, this.now()));
  };

  /** The page inside a tab navigated; an explicit title given at opening stays until the path changes. */
  follow = (id: string, path: string): void => {
    const tab = this.state.tabs.find((candidate) => candidate.id === id);
    if (!tab || tab.path === normalisePath(path)) return;
    this.set(followTab(this.state, id, path, this.options.titleOf(path)));
  };

  activeTab() {
    return this.state.tabs.find((tab) => tab.id === this.state.activeId);
  }
}
