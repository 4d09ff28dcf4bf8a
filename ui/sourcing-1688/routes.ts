import type { PageRoute } from '../shell/nav/pageRoute';

// Pages of 1688 sourcing, one line each, e.g.
//   { path: '/some/list', page: () => import('./some/SomeListPage') },
// Routes without a page here render an empty tab.
export const sourcing1688Routes: PageRoute[] = [];
