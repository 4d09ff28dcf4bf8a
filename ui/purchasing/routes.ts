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
  { path: '/purchase/preprocess', page: () => import('./documents/PreprocessPage') },
  { path: '/purchase/changes', page: () => import('./documents/ChangesPage') },
  { path: '/purchase/finance', page: () => import('./documents/FinancePage') },
  { path: '/purchase/consumable', page: () => import('./documents/ConsumablePage') },
  { path: '/purchase/report/detail', page: () => import('./reports/DetailReportPage') },
  { path: '/purchase/report/payment', page: () => import('./reports/PaymentReportPage') },
  { path: '/purchase/report/receive', page: () => import('./reports/ReceiveReportPage') },
  { path: '/purchase/report/summary', page: () => import('./reports/SummaryReportPage') },
  { path: '/purchase/templates', page: () => import('./templates/TemplatesPage') },
  { path: '/download-center', page: () => import('./downloads/DownloadCenterPage') },
  { path: '/purchase/plans', page: () => import('./plans/PlansPage') },
  { path: '/purchase/plans/:id', page: () => import('./plans/PlanDetailPage') },
  { path: '/replenishment', page: () => import('./replenishment/ReplenishmentPage') },
  { path: '/order-plan', page: () => import('./order-plan/OrderPlanPage') },
  { path: '/order-plan/forms', page: () => import('./order-plan/FormsPage') },
  { path: '/order-plan/shipcycle', page: () => import('./order-plan/ShipCyclePage') },
  { path: '/order-plan/inbound-runtime', page: () => import('./order-plan/InboundRuntimePage') },
];
