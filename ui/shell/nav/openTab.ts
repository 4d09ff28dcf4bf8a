import { createContext, useContext } from 'react';

/** Opens a page as a tab (or activates the tab already showing it). */
export type OpenTab = (path: string, title?: string) => void;

export const OpenTabContext = createContext<OpenTab | null>(null);

/** The tab opener for pages that open another page; outside the shell it does nothing. */
export function useOpenTab(): OpenTab {
  return useContext(OpenTabContext) ?? noop;
}

function noop() {}
