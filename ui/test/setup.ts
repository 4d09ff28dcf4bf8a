import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

// Shared Vitest setup: jsdom lacks a few browser facilities the kit expects.
if (!window.matchMedia) {
  window.matchMedia = (query: string) =>
    ({
      matches: false,
      media: query,
      onchange: null,
      addListener: () => {},
      removeListener: () => {},
      addEventListener: () => {},
      removeEventListener: () => {},
      dispatchEvent: () => false,
    }) as MediaQueryList;
}

// Waiting for what a page shows after a request or a lazily loaded module: a second is
// enough at a desk but not on a loaded runner.
configure({ asyncUtilTimeout: 5_000 });

// Vitest runs without globals here, so Testing Library cannot register its own unmount step.
afterEach(() => cleanup());
