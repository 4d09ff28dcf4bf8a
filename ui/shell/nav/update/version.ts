// Release-train comparison for the update notice.

export const PRODUCT_COMPONENT = 'vezade';
export const LAUNCHER_UPGRADE_URL = 'velmor-launcher://product/vezade?action=upgrade';

export type UpdateTier = 'none' | 'forced' | 'recommended' | 'optional';

export interface ReleaseComponent {
  component?: unknown;
  componentType?: unknown;
  version?: unknown;
  minVersion?: unknown;
  enforcement?: unknown;
}

/** The first three numbers after dropping leading non-digits and any "+" or "-" suffix. */
export function versionNumbers(version: string): [number, number, number] {
  const core = version.replace(/^\D+/, '').split(/[+-]/)[0];
  const parts = core
    .split('.')
    .slice(0, 3)
    .map((part) => {
      const n = Number.parseInt(part, 10);
      return Number.isFinite(n) ? n : 0;
    });
  while (parts.length < 3) parts.push(0);
  return parts as [number, number, number];
}

export function compareVersions(a: string, b: string): number {
  const [x, y] = [versionNumbers(a), versionNumbers(b)];
  for (let i = 0; i < 3; i++) if (x[i] !== y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

/** This product's entry of a release train: component "vezade" that is not a service. */
export function productComponent(train: unknown): ReleaseComponent | null {
  const components = (train as { components?: unknown } | null)?.components;
  if (!Array.isArray(components)) return null;
  return (
    components.find(
      (c: ReleaseComponent | null) =>
        !!c &&
        c.component === PRODUCT_COMPONENT &&
        c.componentType !== 'service' &&
        typeof c.version === 'string',
    ) ?? null
  );
}

export function updateTier(current: string, released: ReleaseComponent): UpdateTier {
  const version = String(released.version ?? '');
  if (!version || compareVersions(current, version) >= 0) return 'none';
  const below =
    typeof released.minVersion === 'string' &&
    released.minVersion !== '' &&
    compareVersions(current, released.minVersion) < 0;
  if (below || released.enforcement === 'forced') return 'forced';
  return released.enforcement === 'recommended' ? 'recommended' : 'optional';
}
