// The small interfaces the session state and the sign-in page talk through. The running interface wires
// them to the desktop host, the service and the web view (runtime.ts); tests wire them to fakes.

/** The desktop host's command and event bridge. `available` is false in a plain browser. */
export interface HostPort {
  readonly available: boolean;
  /** Runs a named host command; rejects with the host's error text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Subscribes to a host event; answers the unsubscribe function. */
  listen(event: string, handler: (payload: unknown) => void): () => void;
}

/** Requests to the service outside the general client: sign-in, refresh, sign-out, access check. */
export interface HttpPort {
  /** Absolute REST base, e.g. "https://service.example/api/v1". */
  readonly restBase: string;
  fetch(url: string, init: RequestInit): Promise<Response>;
}

/** One web-view storage area. Implementations never throw. */
export interface KeyValueStore {
  get(key: string): string | null;
  set(key: string, value: string): void;
  remove(key: string): void;
}

export type TimerHandle = ReturnType<typeof setTimeout>;

export interface Clock {
  now(): number;
  setTimeout(callback: () => void, ms: number): TimerHandle;
  clearTimeout(handle: TimerHandle): void;
}

export const systemClock: Clock = {
  now: () => Date.now(),
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (handle) => clearTimeout(handle),
};

export function sleep(clock: Clock, ms: number): Promise<void> {
  return new Promise((resolve) => clock.setTimeout(resolve, ms));
}

/** Host commands are skipped outside the desktop host. */
export const absentHost: HostPort = {
  available: false,
  invoke: () => Promise.resolve(undefined),
  listen: () => () => {},
};
