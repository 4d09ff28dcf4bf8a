import { hasControlCharacter } from '../text';

// Business links from the seller's operations board: velmor-supply://business?view=…&shopId=…
// The registered scheme is the one the desktop delivers; `velmor-vezade` is accepted as well.

export const BUSINESS_SCHEMES = ['velmor-supply:', 'velmor-vezade:'] as const;
export const BUSINESS_VIEWS = ['replenishment', 'inventory'] as const;
export type BusinessView = (typeof BUSINESS_VIEWS)[number];

/** The copied parameters, in the order the page lists them. */
export const BUSINESS_PARAMS = [
  'shopId',
  'marketplace',
  'marketplaceId',
  'asin',
  'sku',
  'from',
  'to',
  'timezone',
  'dateBasis',
  'currency',
] as const;
export type BusinessParam = (typeof BUSINESS_PARAMS)[number];

export const MAX_PARAM_LENGTH = 256;
const DATE = /^\d{4}-\d{2}-\d{2}$/;

export interface BusinessTarget {
  view: BusinessView;
  params: Partial<Record<BusinessParam, string>>;
}

function isView(value: string | null): value is BusinessView {
  return (BUSINESS_VIEWS as readonly (string | null)[]).includes(value);
}

/** The link's target, or null when the link is not an acceptable business link. */
export function parseBusinessLink(link: string): BusinessTarget | null {
  if (typeof link !== 'string' || link.includes('#')) return null;
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return null;
  }
  if (!(BUSINESS_SCHEMES as readonly string[]).includes(url.protocol.toLowerCase())) return null;
  if (url.hostname.toLowerCase() !== 'business' || url.pathname !== '') return null;
  if (url.username || url.password || url.port) return null;
  const query = url.searchParams;
  const view = query.get('view');
  if (!isView(view)) return null;
  const params: BusinessTarget['params'] = {};
  for (const key of BUSINESS_PARAMS) {
    const value = query.get(key);
    if (value === null) continue;
    if (value.length > MAX_PARAM_LENGTH || hasControlCharacter(value)) return null;
    params[key] = value;
  }
  for (const key of ['from', 'to'] as const) {
    if (params[key] !== undefined && !DATE.test(params[key]!)) return null;
  }
  if (params.from && params.to && params.from > params.to) return null;
  return { view, params };
}

/** The in-app address of a target: "/business" with `view` and the copied parameters. */
export function businessPath(target: BusinessTarget): string {
  const query = new URLSearchParams({ view: target.view });
  for (const key of BUSINESS_PARAMS) {
    const value = target.params[key];
    if (value !== undefined) query.set(key, value);
  }
  return `/business?${query.toString()}`;
}

/** Reads a target back from the page's own address (the tab's query). */
export function targetFromQuery(search: URLSearchParams): BusinessTarget {
  const view = search.get('view');
  const params: BusinessTarget['params'] = {};
  for (const key of BUSINESS_PARAMS) {
    const value = search.get(key);
    if (value !== null) params[key] = value;
  }
  return { view: view === 'inventory' ? 'inventory' : 'replenishment', params };
}
