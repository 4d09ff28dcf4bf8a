import { currentDeepLinks, HOST_EVENTS, listenHost, raiseWindow } from '../../host';
import { businessPath, parseBusinessLink } from './link';

/** Per-window storage key of a business page received while nobody is signed in. */
export const PENDING_BUSINESS_KEY = 'ops-business-destination';

type Opener = (path: string) => void;
let opener: Opener | null = null;

function windowStorage(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

/** The URLs of a "deep-link://new-url" payload: a list of strings, as JSON text or as is. */
export function linksOfPayload(payload: unknown): string[] {
  let value = payload;
  if (typeof value === 'string') {
    const text = value;
    try {
      value = JSON.parse(text);
    } catch {
      return text ? [text] : [];
    }
  }
  if (typeof value === 'string') return [value];
  return Array.isArray(value) ? value.filter((link): link is string => typeof link === 'string') : [];
}

/**
 * Takes links from the host: acceptable business links bring the window forward and open their
 * page, or are kept until the shell (which exists only while signed in) registers its opener.
 */
export function deliverLinks(payload: unknown): void {
  for (const link of linksOfPayload(payload)) {
    const target = parseBusinessLink(link);
    if (!target) continue;
    const path = businessPath(target);
    void raiseWindow();
    if (opener) opener(path);
    else {
      try {
        windowStorage()?.setItem(PENDING_BUSINESS_KEY, path);
      } catch {
        // Without per-window storage the link is lost; nothing else depends on it.
      }
    }
  }
}

/** The shell registers its tab opener; a kept page opens at once. */
export function registerBusinessOpener(open: Opener): () => void {
  opener = open;
  const storage = windowStorage();
  const pending = storage?.getItem(PENDING_BUSINESS_KEY);
  if (pending) {
    storage?.removeItem(PENDING_BUSINESS_KEY);
    // Only what this module stored is opened, but the key is in reach of anything on the page.
    if (pending.startsWith('/business?')) open(pending);
  }
  return () => {
    if (opener === open) opener = null;
  };
}

/**
 * Per-window storage key set once the links the process started with have been delivered. The
 * window's storage lives as long as the process and survives reloads (sign-out, SSO), which would
 * otherwise deliver them again.
 */
export const START_LINKS_TAKEN_KEY = 'velmor-start-links-taken';

/** The links the process started with, on the first page load of the process only. */
async function startLinksOnce(): Promise<string[]> {
  const storage = windowStorage();
  if (storage?.getItem(START_LINKS_TAKEN_KEY)) return [];
  const links = await currentDeepLinks();
  try {
    storage?.setItem(START_LINKS_TAKEN_KEY, '1');
  } catch {
    // Without per-window storage every load delivers them; nothing is lost either way.
  }
  return links;
}

/** Follows the links the process started with and those arriving later. */
export function startBusinessLinkIntake(): () => void {
  let stop: (() => void) | null = null;
  let stopped = false;
  void listenHost(HOST_EVENTS.deepLinkNewUrl, deliverLinks).then((unlisten) =>
    stopped ? unlisten() : (stop = unlisten),
  );
  startLinksOnce().then(deliverLinks, (error: unknown) => console.warn('start links not read:', error));
  return () => {
    stopped = true;
    stop?.();
  };
}
