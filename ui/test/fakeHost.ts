import type { HostEventHandler, VelmorHostApi } from '../shell/host';

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeHost {
  api: VelmorHostApi;
  /** Every command called, in order, with its arguments. */
  invoked: { command: string; args: Record<string, unknown> }[];
  /** Delivers a host event to the page's listeners. */
  fire(event: string, payload: unknown): void;
  listenerCount(event: string): number;
  uninstall(): void;
}

/**
 * Installs a stand-in for the desktop host. Unknown commands reject the way the host does; a handler
 * that throws makes the command reject with that error.
 */
export function installFakeHost(
  commands: Record<string, CommandHandler> = {},
  props: Partial<Pick<VelmorHostApi, 'version' | 'serviceOrigin'>> = {},
): FakeHost {
  const listeners = new Map<string, Set<HostEventHandler>>();
  const invoked: FakeHost['invoked'] = [];
  const api: VelmorHostApi = {
    ...props,
    async invoke(command, args = {}) {
      invoked.push({ command, args });
      const handler = commands[command];
      if (!handler) throw `Command ${command} not found`;
      return handler(args);
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return Promise.resolve(() => set.delete(handler));
    },
    emit() {},
  };
  window.__VELMOR_HOST__ = api;
  return {
    api,
    invoked,
    fire: (event, payload) => listeners.get(event)?.forEach((h) => h(payload)),
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    uninstall: () => {
      delete window.__VELMOR_HOST__;
    },
  };
}
