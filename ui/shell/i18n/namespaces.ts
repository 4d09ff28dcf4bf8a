/** The namespaces with a catalogue per language; the first one is the default. */
export const NAMESPACES = [
  'vezade-common',
  'nav',
  'auth',
  'vezade-material',
  'vezade-warehouse',
  'vezade-purchase',
  'vezade-ship',
  'vezade-alibaba',
  'vezade-dashboard',
] as const;
export type Namespace = (typeof NAMESPACES)[number];
export const DEFAULT_NAMESPACE: Namespace = 'vezade-common';

/** Asked by a few shared components; it has no catalogue, so their built-in texts always show. */
export const BUILT_IN_NAMESPACE = 'common';

export function isCatalogueNamespace(value: unknown): value is Namespace {
  return typeof value === 'string' && (NAMESPACES as readonly string[]).includes(value);
}
