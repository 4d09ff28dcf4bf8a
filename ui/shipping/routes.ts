import type { PageRoute } from '../shell/nav/pageRoute';

// Pages of shipping and logistics, one line each, e.g.
//   { path: '/some/list', page: () => import('./some/SomeListPage') },
// Routes without a page here render an empty tab.
export const shippingRoutes: PageRoute[] = [
  { path: '/inventory/fba', page: () => import('./fba-inventory/FbaInventoryPage') },
  { path: '/fba-extended', page: () => import('./fba-inventory/FbaExtensionsPage') },
  { path: '/fba-inbound', page: () => import('./fba-inbound/FbaInboundPlansPage') },
  { path: '/fba-inbound/dashboard', page: () => import('./fba-inbound/FbaDashboardPage') },
  { path: '/fba-inbound/landed-cost', page: () => import('./fba-inbound/LandedCostPage') },
  { path: '/freight', page: () => import('./freight/FreightPage') },
  { path: '/ship/plans', page: () => import('./forms/ShipPlansPage') },
  { path: '/ship/forms', page: () => import('./forms/ShipFormsPage') },
  { path: '/ship/forms/:id', page: () => import('./forms/ShipFormDetailPage') },
  { path: '/ship/picks', page: () => import('./floor/PickOrdersPage') },
  { path: '/ship/handling', page: () => import('./floor/HandlingPage') },
  { path: '/ship/barcode-print', page: () => import('./labels/BarcodePrintPage') },
];
