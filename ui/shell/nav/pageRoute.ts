import type { QueryClient } from '@tanstack/react-query';
import type { ComponentType } from 'react';

/**
 * One page of a domain: its route inside a tab and the import of its module, which becomes a chunk of
 * its own (the module's default export is the page).
 */
export interface PageRoute {
  path: string;
  page: () => Promise<{ default: ComponentType }>;
  /**
   * What the page reads first, put into the user's cache under the keys the page reads: the start
   * page's is requested while the shell's and the page's code still load.
   */
  data?: (client: QueryClient) => Promise<unknown>;
}
