export type QueryValue = string | number | boolean | null | undefined;
export type QueryParams = Record<string, QueryValue | readonly QueryValue[]>;

function isEmpty(value: QueryValue): boolean {
  return (
    value === undefined ||
    value === null ||
    value === '' ||
    (typeof value === 'number' && Number.isNaN(value))
  );
}

/** "?k=v&…" with every key and value URL-encoded and empty filters left out; "" when nothing is left. */
export function buildQuery(params: QueryParams | undefined): string {
  if (!params) return '';
  const search = new URLSearchParams();
  for (const [key, raw] of Object.entries(params)) {
    const values = Array.isArray(raw) ? raw : [raw as QueryValue];
    for (const value of values) {
      if (!isEmpty(value)) search.append(key, String(value));
    }
  }
  const text = search.toString();
  return text ? `?${text}` : '';
}

/** Appends query parameters to a path that may already carry some. */
export function withQuery(path: string, params: QueryParams | undefined): string {
  const query = buildQuery(params);
  if (!query) return path;
  return path.includes('?') ? `${path}&${query.slice(1)}` : path + query;
}

/**
 * Encodes one value for a path segment. An empty value, "." or ".." would change which endpoint is
 * addressed (the URL parser folds dot segments even when encoded), so they are refused.
 */
export function encodePathSegment(value: string | number): string {
  const text = String(value);
  if (text === '' || text === '.' || text === '..') {
    throw new Error(`invalid path segment: "${text}"`);
  }
  return encodeURIComponent(text);
}

/** Tagged template for service paths: every interpolated value is URL-encoded as one segment. */
export function apiPath(strings: TemplateStringsArray, ...values: (string | number)[]): string {
  let out = strings[0];
  values.forEach((value, i) => {
    out += encodePathSegment(value) + strings[i + 1];
  });
  return out;
}

/** `joinPath('/vezade/items', id, 'approve')` → "/vezade/items/{id}/approve", each part encoded. */
export function joinPath(base: string, ...segments: (string | number)[]): string {
  return [base.replace(/\/+$/, ''), ...segments.map(encodePathSegment)].join('/');
}
