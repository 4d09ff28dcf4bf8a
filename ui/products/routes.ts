import type { PageRoute } from '../shell/nav/pageRoute';

// Pages of products and master data, one line each, e.g.
//   { path: '/some/list', page: () => import('./some/SomeListPage') },
// Routes without a page here render an empty tab.
export const productRoutes: PageRoute[] = [
  { path: '/material/local-products', page: () => import('./local-products/LocalProductsPage') },
  { path: '/suppliers', page: () => import('./suppliers/SupplierListPage') },
  { path: '/material/quotes', page: () => import('./quotes/QuoteLookupPage') },
];
