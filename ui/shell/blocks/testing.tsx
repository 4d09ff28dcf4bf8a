// Test helpers for the blocks: jsdom gaps, a scripted service and the providers.
import type { ReactElement } from 'react';
import { cleanup } from '@testing-library/react';
import { afterEach, vi } from 'vitest';
import { renderWithProviders, type ProvidersOptions } from '../../test/i18n';
import { BlocksApiProvider, type BlocksApi } from './api';
import { BlocksHost } from './BlocksHost';
import { toast } from './toast';

// The kit's first render in a file injects its styles, which takes a few seconds in jsdom.
vi.setConfig({ testTimeout: 30000 });

// Without test globals the library does not unmount between tests on its own.
afterEach(() => {
  cleanup();
  toast.dismiss();
  localStorage.clear();
});

// The kit's tables and lists observe their size; jsdom has no ResizeObserver.
if (!('ResizeObserver' in globalThis)) {
  globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
}

export interface Call {
  method: string;
  path: string;
  body?: unknown;
}

export type Responder = (call: Call) => { status?: number; body?: unknown } | undefined;

/** A service stand-in: answers by responder, records every call. */
export function fakeApi(respond: Responder): BlocksApi & { calls: Call[] } {
  const calls: Call[] = [];
  return {
    calls,
    async request(path, init) {
      const body = typeof init?.body === 'string' ? (JSON.parse(init.body) as unknown) : undefined;
      const call = { method: init?.method ?? 'GET', path, body };
      calls.push(call);
      const answer = respond(call) ?? { status: 404, body: 'not found' };
      const status = answer.status ?? 200;
      const text = typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body ?? null);
      return new Response(status === 204 ? null : text, { status });
    },
  };
}

/** Renders inside the shell's providers with the given service and a dialog and notice host. */
export function renderBlocks(ui: ReactElement, api?: BlocksApi, options?: ProvidersOptions) {
  const wrap = (node: ReactElement) => {
    const content = (
      <>
        <BlocksHost />
        {node}
      </>
    );
    return api ? <BlocksApiProvider api={api}>{content}</BlocksApiProvider> : content;
  };
  const view = renderWithProviders(wrap(ui), options);
  return { ...view, rerender: (next: ReactElement) => view.rerender(wrap(next)) };
}
