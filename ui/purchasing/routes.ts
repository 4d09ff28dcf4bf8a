import type { PageRoute } from '../shell/nav/pageRoute';

// Pages of purchasing and planning, one line each, e.g.
//   { path: '/some/list', page: () => import('./some/SomeListPage') },
// Routes without a page here render an empty tab.
export const purchasingRoutes: PageRoute[] = [
  { path: '/dashboard', page: () => import('./dashboard/DashboardPage') },
];
