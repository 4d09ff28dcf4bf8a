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
  { path: '/transportation/companies', page: () => import('./transport/CompaniesPage') },
  { path: '/transportation/channels', page: () => import('./transport/ChannelsPage') },
  { path: '/transportation/rates', page: () => import('./transport/RatesPage') },
  { path: '/transportation/types', page: () => import('./transport/TransTypesPage') },
  { path: '/transportation/services', page: () => import('./transport/ServicesPage') },
  { path: '/carriers', page: () => import('./transport/CarriersPage') },
  { path: '/ship/addresses', page: () => import('./transport/AddressesPage') },
  { path: '/ship/customs', page: () => import('./transport/CustomsPage') },
  { path: '/dispatch-oversea/forms', page: () => import('./dispatch/DispatchFormsPage') },
  { path: '/dispatch-oversea/forms/:id', page: () => import('./dispatch/DispatchDetailPage') },
  { path: '/dispatch-oversea/report', page: () => import('./dispatch/DispatchReportPage') },
];
