import type { ReactNode } from 'react';

/** The one page frame: every page's content sits 16 px from the tab's edges. */
export const PAGE_MARGIN = 16;

export function PageFrame({ children, testId }: { children: ReactNode; testId?: string }) {
  return (
    <div data-testid={testId} style={{ padding: PAGE_MARGIN }}>
      {children}
    </div>
  );
}
