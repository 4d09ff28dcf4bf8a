import { NAV_ENTRIES, type NavGroup, type NavItem } from './navTable';
import { exactItem, prefixItem } from './paths';

const ITEMS = NAV_ENTRIES.map((entry) => entry.item);

/** The navigation item of a path, by the title rule: exact match first, else a route prefix. */
export function matchNav(path: string | undefined): { group: NavGroup; item: NavItem } | null {
  if (!path) return null;
  const item = exactItem(path, ITEMS) ?? prefixItem(path, ITEMS);
  return item ? (NAV_ENTRIES.find((entry) => entry.item === item) ?? null) : null;
}
