import { useEffect, useState } from 'react';
import {
  createMemoryRouter,
  RouterProvider,
  UNSAFE_LocationContext as LocationContext,
  UNSAFE_RouteContext as RouteContext,
  type RouteObject,
} from 'react-router';

// Each tab's router stands on its own: the contexts of the router around the shell (sign-in's route
// gate) must not reach it, or it would refuse to nest and resolve paths against the outer match.
const noLocation = null as unknown as React.ContextType<typeof LocationContext>;
const noRoute: React.ContextType<typeof RouteContext> = { outlet: null, matches: [], isDataRoute: false };

export interface TabPanelProps {
  id: string;
  initialPath: string;
  active: boolean;
  routes: RouteObject[];
  /** Called with the path (and query) the page inside navigated to. */
  onNavigate: (id: string, path: string) => void;
}

/** One tab's page with its own in-memory router; hidden tabs stay mounted and keep their state. */
export function TabPanel({ id, initialPath, active, routes, onNavigate }: TabPanelProps) {
  const [router] = useState(() => createMemoryRouter(routes, { initialEntries: [initialPath] }));
  useEffect(
    () => router.subscribe((state) => onNavigate(id, state.location.pathname + state.location.search)),
    [router, id, onNavigate],
  );
  return (
    <div
      role="tabpanel"
      id={`panel-${id}`}
      aria-labelledby={`tab-${id}`}
      hidden={!active}
      data-path={initialPath}
      style={{ height: '100%', overflow: 'auto', display: active ? 'block' : 'none' }}
    >
      <LocationContext.Provider value={noLocation}>
        <RouteContext.Provider value={noRoute}>
          <RouterProvider router={router} />
        </RouteContext.Provider>
      </LocationContext.Provider>
    </div>
  );
}
