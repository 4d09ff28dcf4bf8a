import { apiClient } from '../shell/api';
import type { PageRoute } from '../shell/nav/pageRoute';
import { loadOverview, OVERVIEW_QUERY_KEY } from './dashboard/overview';

// Pages of purchasing and planning, one line each, e.g.
//   { path: '/some/list', page: () => import('./some/SomeListPage') },
// Routes without a page here render an empty tab.
export const purchasingRoutes: PageRoute[] = [
  {
    path: '/dashboard',
    page: () => import('./dashboard/DashboardPage'),
    data: (client) =>
      client.prefetchQuery({
        queryKey: OVERVIEW_QUERY_KEY,
        queryFn: () => loadOverview(apiClient),
        retry: false,
      }),
  },
  { path: '/purchase-orders', page: () => import('./orders/PurchaseOrderListPage') },
  { path: '/purchase-orders/new', page: () => import('./editor/PurchaseOrderEditorPage') },
  { path: '/purchase-orders/:id/edit', page: () => import('./editor/PurchaseOrderEditorPage') },
];
