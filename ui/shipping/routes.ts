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
  { path: '/shipv2/overview', page: () => import('./rfq/OverviewPage') },
  { path: '/shipv2/quotes', page: () => import('./rfq/ShipmentsPage') },
  { path: '/shipv2/orders', page: () => import('./rfq/BatchesPage') },
  { path: '/shipv2/prices', page: () => import('./rfq/BuyersPage') },
  { path: '/shipv2/suppliers', page: () => import('./rfq/SuppliersPage') },
  { path: '/shipv2/purchase-quote', page: () => import('./rfq/PurchaseQuotePage') },
  { path: '/shipv2/supplier-trans', page: () => import('./rfq/SupplierChannelsPage') },
  { path: '/ship/plans', page: () => import('./forms/ShipPlansPage') },
  { path: '/ship/forms', page: () => import('./forms/ShipFormsPage') },
  { path: '/ship/forms/:id', page: () => import('./forms/ShipFormDetailPage') },
  { path: '/ship/picks', page: () => import('./floor/PickOrdersPage') },
  { path: '/ship/handling', page: () => import('./floor/HandlingPage') },
  { path: '/ship/barcode-print', page: () => import('./labels/BarcodePrintPage') },
];
