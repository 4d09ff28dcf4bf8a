import { hostServiceOrigin, isInHost } from '../host';

/** Where the desktop build talks to when the host names no origin of its own. */
export const BUILT_IN_SERVICE_ORIGIN: string =
  (import.meta.env.VITE_VELMOR_SERVICE_ORIGIN as string | undefined) || 'https://supply.velmor.com';

export const REST_PREFIX = '/api/v1';

function withoutTrailingSlash(origin: string): string {
  return origin.replace(/\/+$/, '');
}

/**
 * The service origin: inside the desktop host the one it provides (else the built-in one); in a
 * plain browser the page's own origin, which is how the sandbox serves the interface.
 */
export function serviceOrigin(): string {
  if (isInHost()) return withoutTrailingSlash(hostServiceOrigin() ?? BUILT_IN_SERVICE_ORIGIN);
  return withoutTrailingSlash(window.location.origin);
}

export function restBase(): string {
  return serviceOrigin() + REST_PREFIX;
}

export function isAbsoluteUrl(path: string): boolean {
  return path.startsWith('http');
}

/** Whether an absolute address points at the service origin (so it may carry the session). */
export function isServiceUrl(url: string): boolean {
  try {
    return new URL(url).origin === new URL(serviceOrigin()).origin;
  } catch {
    return false;
  }
}
