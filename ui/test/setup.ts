import { cleanup } from '@testing-library/react';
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

// Vitest runs without globals here, so Testing Library cannot register its own unmount step.
afterEach(() => cleanup());
