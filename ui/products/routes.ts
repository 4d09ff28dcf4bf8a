import type { PageRoute } from '../shell/nav/pageRoute';

// Pages of products and master data, one line each, e.g.
//   { path: '/some/list', page: () => import('./some/SomeListPage') },
// Routes without a page here render an empty tab.
export const productRoutes: PageRoute[] = [
  { path: '/material/local-products', page: () => import('./local-products/LocalProductsPage') },
  { path: '/suppliers', page: () => import('./suppliers/SupplierListPage') },
  { path: '/material/quotes', page: () => import('./quotes/QuoteLookupPage') },
  { path: '/material/brands', page: () => import('./material/BrandsPage') },
  { path: '/material/categories', page: () => import('./material/CategoriesPage') },
  { path: '/material/consumables', page: () => import('./material/ConsumablesPage') },
  { path: '/material/labels', page: () => import('./material/LabelsPage') },
  { path: '/material/packages', page: () => import('./material/PackagesPage') },
  { path: '/material/sku-pairing', page: () => import('./material/SkuPairingPage') },
  { path: '/material/assembly-templates', page: () => import('./material/AssemblyTemplatesPage') },
  { path: '/material/assembly-exec', page: () => import('./material/AssemblyOrdersPage') },
  { path: '/bom', page: () => import('./material/BomPage') },
  { path: '/material/products/new', page: () => import('./editor/ProductEditorPage') },
  { path: '/material/products/:id/edit', page: () => import('./editor/ProductEditorPage') },
  { path: '/material/products/:id', page: () => import('./editor/ProductDetailPage') },
  { path: '/customers', page: () => import('./customers/CustomersPage') },
  { path: '/invoices', page: () => import('./invoices/InvoicesPage') },
  { path: '/material/stock-cycle', page: () => import('./stock-cycle/StockCyclePage') },
  { path: '/material/customs', page: () => import('./stock-cycle/CustomsPage') },
  { path: '/material/deep-subs', page: () => import('./stock-cycle/DeepSubsPage') },
];
