import { HOST_COMMANDS, type HostCommand, type HostEvent } from './commands';

export type Unlisten = () => void;
export type HostEventHandler = (payload: unknown) => void;

/** What the desktop host injects into the page before the interface starts. */
export interface VelmorHostApi {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: HostEventHandler): Promise<Unlisten> | Unlisten;
  emit?(event: string, payload?: unknown): Promise<unknown> | unknown;
  version?: string;
  serviceOrigin?: string;
  /** What the host held when it created the window, for the page's first screen. */
  startState?: HostStartState;
}

export interface HostStartState {
  /** The shared session store held a session (not signed out). */
  session: boolean;
  /** SSO results or launcher hand-offs were waiting for the page. */
  signInLinks: boolean;
}

declare global {
  interface Window {
    __VELMOR_HOST__?: VelmorHostApi;
  }
}

const noop: Unlisten = () => {};

/** The injected host API, or undefined in a plain browser. Read on every call so tests can swap it. */
export function hostApi(): VelmorHostApi | undefined {
  if (typeof window === 'undefined') return undefined;
  const host = window.__VELMOR_HOST__;
  return host && typeof host.invoke === 'function' ? host : undefined;
}

export function isInHost(): boolean {
  return hostApi() !== undefined;
}

/**
 * Runs a host command. Outside the host nothing runs and the answer is undefined; inside, a
 * rejection carries the host's plain error text and is left to the caller.
 */
export async function invokeHost<T = unknown>(
  command: HostCommand | string,
  args?: Record<string, unknown>,
): Promise<T | undefined> {
  const host = hostApi();
  if (!host) return undefined;
  return (await host.invoke(command, args ?? {})) as T;
}

/**
 * Subscribes to a host event. The handler receives the event's payload exactly as the host emitted
 * it, with no envelope around it. Always resolves to an unlisten function (a no-op outside the
 * host).
 */
export async function listenHost(event: HostEvent | string, handler: HostEventHandler): Promise<Unlisten> {
  const host = hostApi();
  if (!host || typeof host.listen !== 'function') return noop;
  try {
    const unlisten = await host.listen(event, handler);
    return typeof unlisten === 'function' ? unlisten : noop;
  } catch (err) {
    console.warn(`host listen ${event} failed:`, err);
    return noop;
  }
}

export async function emitHost(event: string, payload?: unknown): Promise<void> {
  const host = hostApi();
  if (!host || typeof host.emit !== 'function') return;
  await host.emit(event, payload);
}

/** The application version the host reports, or undefined outside the host. */
export async function hostVersion(): Promise<string | undefined> {
  const host = hostApi();
  if (!host) return undefined;
  if (typeof host.version === 'string' && host.version) return host.version;
  const answer = await invokeHost<unknown>(HOST_COMMANDS.appVersion);
  return typeof answer === 'string' ? answer : undefined;
}

/** The service origin the host was built with, when it provides one. */
export function hostServiceOrigin(): string | undefined {
  const origin = hostApi()?.serviceOrigin;
  return typeof origin === 'string' && origin ? origin : undefined;
}

/** Brings the main window to the front: show, unminimize, focus. Each step is tried on its own. */
export async function raiseWindow(): Promise<void> {
  if (!isInHost()) return;
  for (const command of [
    HOST_COMMANDS.windowShow,
    HOST_COMMANDS.windowUnminimize,
    HOST_COMMANDS.windowSetFocus,
  ]) {
    try {
      await invokeHost(command);
    } catch (err) {
      console.warn(`host ${command} failed:`, err);
    }
  }
}

/** The deep links the process was started with (empty outside the host or when there are none). */
export async function currentDeepLinks(): Promise<string[]> {
  const answer = await invokeHost<unknown>(HOST_COMMANDS.deepLinkCurrent);
  if (!Array.isArray(answer)) return typeof answer === 'string' && answer ? [answer] : [];
  return answer.filter((link): link is string => typeof link === 'string' && link !== '');
}

/**
 * Opens an outside web page with the system's default handler. Only http and https addresses are
 * handed over: links come from service data, and other schemes would start arbitrary local handlers.
 */
export async function openExternal(url: string): Promise<void> {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    throw new Error(`not a web address: ${url}`);
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') {
    throw new Error(`not a web address: ${url}`);
  }
  await invokeHost(HOST_COMMANDS.openExternal, { url: parsed.href });
}
