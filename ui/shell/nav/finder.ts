// The page finder's search over the navigation items, in both languages.
import { NAV_ENTRIES } from './navTable';

export interface FinderEntry {
  route: string;
  groupKey: string;
  labelKey: string;
}

export interface FinderLabels {
  /** Catalogue lookups per language: "groups.x" / "items.y" → text. */
  lookup: ((key: string) => string | undefined)[];
}

export interface FinderHit {
  route: string;
  labelKey: string;
  groupKey: string;
  rank: number;
}

export const FINDER_ENTRIES: readonly FinderEntry[] = NAV_ENTRIES.map(({ group, item }) => ({
  route: item.route,
  groupKey: group.labelKey,
  labelKey: item.labelKey,
}));

/**
 * Items whose label (in any language given), route or group label contains the text, ignoring case:
 * exact labels first, then labels starting with it, labels containing it, routes and groups; rail
 * order within each.
 */
export function findPages(
  text: string,
  labels: FinderLabels,
  entries: readonly FinderEntry[] = FINDER_ENTRIES,
  limit = 30,
): FinderHit[] {
  const needle = text.trim().toLowerCase();
  if (!needle) return entries.slice(0, limit).map((e) => ({ ...e, rank: 4 }));
  const hits: FinderHit[] = [];
  for (const entry of entries) {
    const itemLabels = labels.lookup.map((look) => look(entry.labelKey)?.toLowerCase() ?? '');
    const groupLabels = labels.lookup.map((look) => look(entry.groupKey)?.toLowerCase() ?? '');
    let rank = -1;
    if (itemLabels.includes(needle)) rank = 0;
    else if (itemLabels.some((l) => l.startsWith(needle))) rank = 1;
    else if (itemLabels.some((l) => l.includes(needle))) rank = 2;
    else if (entry.route.toLowerCase().includes(needle)) rank = 3;
    else if (groupLabels.some((l) => l.includes(needle))) rank = 4;
    if (rank >= 0) hits.push({ ...entry, rank });
  }
  return hits.sort((a, b) => a.rank - b.rank).slice(0, limit);
}

/** Reads a dotted key out of a nested catalogue object. */
export function catalogueLookup(catalogue: unknown): (key: string) => string | undefined {
  return (key) => {
    let node: unknown = catalogue;
    for (const part of key.split('.')) {
      if (!node || typeof node !== 'object') return undefined;
      node = (node as Record<string, unknown>)[part];
    }
    return typeof node === 'string' ? node : undefined;
  };
}
