import type { ComponentType } from 'react';

/**
 * One page of a domain: its route inside a tab and the import of its module, which becomes a chunk of
 * its own (the module's default export is the page).
 */
export interface PageRoute {
  path: string;
  page: () => Promise<{ default: ComponentType }>;
}
