// Path rules of the tabs: normalisation, matching a path to a navigation item, and tab titles.

/** Strips trailing "/" from the path part (an empty path becomes "/"); the query stays as it is. */
export function normalisePath(path: string): string {
  const cut = path.indexOf('?');
  const pathname = cut < 0 ? path : path.slice(0, cut);
  const query = cut < 0 ? '' : path.slice(cut);
  const trimmed = pathname.replace(/\/+$/, '');
  return (trimmed || '/') + query;
}

export function splitPath(path: string): { pathname: string; params: URLSearchParams } {
  const normal = normalisePath(path);
  const cut = normal.indexOf('?');
  return cut < 0
    ? { pathname: normal, params: new URLSearchParams() }
    : { pathname: normal.slice(0, cut), params: new URLSearchParams(normal.slice(cut + 1)) };
}

export interface Labelled {
  route: string;
}

/**
 * The item whose route matches exactly: an item route with a query matches when each of its query
 * parameters is equal; an item without a query matches when `tab` is absent or "all".
 */
export function exactItem<T extends Labelled>(path: string, items: readonly T[]): T | undefined {
  const { pathname, params } = splitPath(path);
  return items.find((item) => {
    const own = splitPath(item.route);
    if (own.pathname !== pathname) return false;
    const wanted = [...own.params.entries()];
    if (wanted.length > 0) return wanted.every(([key, value]) => params.get(key) === value);
    const tab = params.get('tab');
    return tab === null || tab === 'all';
  });
}

/** The item whose route is the longest prefix of the path followed by "/". */
export function prefixItem<T extends Labelled>(path: string, items: readonly T[]): T | undefined {
  const { pathname } = splitPath(path);
  let best: T | undefined;
  for (const item of items) {
    const route = splitPath(item.route).pathname;
    if (route !== '/' && pathname.startsWith(`${route}/`)) {
      if (!best || route.length > splitPath(best.route).pathname.length) best = item;
    }
  }
  return best;
}

export function lastSegment(path: string): string {
  const { pathname } = splitPath(path);
  const segments = pathname.split('/').filter(Boolean);
  const last = segments[segments.length - 1] ?? '';
  try {
    return decodeURIComponent(last);
  } catch {
    return last;
  }
}

/**
 * A tab's title: the label of the exactly matching item; else the label of the item whose route is
 * a prefix, " · " and the last path segment; else the last path segment.
 */
export function titleOf<T extends Labelled>(
  path: string,
  items: readonly T[],
  label: (item: T) => string,
): string {
  const exact = exactItem(path, items);
  if (exact) return label(exact);
  const prefix = prefixItem(path, items);
  if (prefix) return `${label(prefix)} · ${lastSegment(path)}`;
  return lastSegment(path);
}
