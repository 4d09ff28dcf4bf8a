import type { PageRoute } from '../shell/nav/pageRoute';

// Pages of 1688 sourcing, one line each, e.g.
//   { path: '/some/list', page: () => import('./some/SomeListPage') },
// Routes without a page here render an empty tab.
export const sourcing1688Routes: PageRoute[] = [
  { path: '/alibaba', page: () => import('./auth/CredentialsPage') },
  { path: '/alibaba/auth', page: () => import('./auth/AuthPage') },
  { path: '/alibaba/orders', page: () => import('./orders/OrdersPage') },
  { path: '/alibaba/import', page: () => import('./orders/ImportPage') },
  { path: '/alibaba/products', page: () => import('./catalog/ProductsPage') },
  { path: '/alibaba/payments', page: () => import('./catalog/PaymentsPage') },
  { path: '/alibaba/addresses', page: () => import('./catalog/AddressesPage') },
  { path: '/alibaba/bind', page: () => import('./bind/BindPage') },
  { path: '/alibaba/settlements', page: () => import('./settlements/SettlementsPage') },
  { path: '/alibaba/settlements/:id', page: () => import('./settlements/SettlementPage') },
];
