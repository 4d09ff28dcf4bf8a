// The page a signed-in start opens first. Its code and its first data are requested as early as the
// start allows, side by side with the shell's own code, instead of one after the other as each
// part mounts.
import type { QueryClient } from '@tanstack/react-query';
import { PAGE_ROUTES } from './pageRoutes';
import { START_PATH } from './tabStore';

const startRoute = () => PAGE_ROUTES.find((route) => route.path === START_PATH);

/** Starts loading the start page's module; the tab that shows it later finds it loaded. */
export function loadStartPage(): void {
  startRoute()
    ?.page()
    .catch(() => {
      // The tab loads it again and shows the failure.
    });
}

/** Requests the start page's first data into a signed-in user's cache. */
export function requestStartData(client: QueryClient): void {
  startRoute()
    ?.data?.(client)
    .catch(() => {
      // The page reads it again and shows the failure.
    });
}
