import { Navigate, Outlet, useRouteError, type RouteObject } from 'react-router';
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

function Empty() {
  return null;
}

function PageLoadError() {
  const error = useRouteError();
  const text = error instanceof Error ? error.message : String(error);
  return (
    <div role="alert" style={{ padding: 24, color: '#d9363e' }}>
      {text}
    </div>
  );
}

/** The routes inside one tab: "/" leads to the dashboard, unknown routes show an empty area. */
export function tabRoutes(pages: readonly PageRoute[] = PAGE_ROUTES): RouteObject[] {
  return [
    {
      element: <Outlet />,
      HydrateFallback: Empty,
      errorElement: <PageLoadError />,
      children: [
        { path: '/', element: <Navigate to="/dashboard" replace /> },
        ...pages.map((route): RouteObject => ({
          path: route.path,
          lazy: async () => ({ Component: (await route.page()).default }),
        })),
        { path: '*', element: null },
      ],
    },
  ];
}
