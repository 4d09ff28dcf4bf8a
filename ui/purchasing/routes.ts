import type { PageRoute } from '../shell/nav/pageRoute';

// Pages of purchasing and planning, one line each, e.g.
//   { path: '/some/list', page: () => import('./some/SomeListPage') },
// Routes without a page here render an empty tab.
export const purchasingRoutes: PageRoute[] = [
  { path: '/dashboard', page: () => import('./dashboard/DashboardPage') },
  { path: '/purchase-orders', page: () => import('./orders/PurchaseOrderListPage') },
  { path: '/purchase-orders/new', page: () => import('./editor/PurchaseOrderEditorPage') },
  { path: '/purchase-orders/:id/edit', page: () => import('./editor/PurchaseOrderEditorPage') },
];
