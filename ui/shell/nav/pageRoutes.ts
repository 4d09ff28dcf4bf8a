import { productRoutes } from '../../products/routes';
import { purchasingRoutes } from '../../purchasing/routes';
import { shippingRoutes } from '../../shipping/routes';
import { sourcing1688Routes } from '../../sourcing-1688/routes';
import { warehouseRoutes } from '../../warehouse/routes';
import type { PageRoute } from './pageRoute';

/** The shell's own pages. */
export const SHELL_ROUTES: PageRoute[] = [
  { path: '/business', page: () => import('./business/BusinessPage') },
];

/** Every page of every domain; each module is its own chunk, loaded when a tab first shows it. */
export const PAGE_ROUTES: readonly PageRoute[] = [
  ...SHELL_ROUTES,
  ...productRoutes,
  ...purchasingRoutes,
  ...sourcing1688Routes,
  ...warehouseRoutes,
  ...shippingRoutes,
];
