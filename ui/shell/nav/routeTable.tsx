import { Navigate, Outlet, useRouteError, type RouteObject } from 'react-router';
import { PAGE_ROUTES } from './pageRoutes';
import type { PageRoute } from './pageRoute';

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
