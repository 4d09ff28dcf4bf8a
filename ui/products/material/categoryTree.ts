// The category tree as the register shows it: depth-first rows (a parent before its children, in
// the order given) that carry their depth.
import { listItems } from '../../shell/blocks';

export interface Category {
  id: string;
  name: string;
  parentId?: string | null;
  categoryCode?: string;
  color?: string;
  remark?: string;
  sortOrder?: number;
  children?: Category[];
}

export type CategoryRow = Omit<Category, 'children'> & { depth: number; childCount: number };

export function flattenTree(nodes: readonly Category[], depth = 0, out: CategoryRow[] = []): CategoryRow[] {
  for (const { children, ...node } of nodes) {
    const kids = Array.isArray(children) ? children : [];
    out.push({ ...node, depth, childCount: kids.length });
    flattenTree(kids, depth + 1, out);
  }
  return out;
}

/** The tree answer: an array of top-level categories, or an object with `rows`. */
export function readTree(answer: unknown): CategoryRow[] {
  return flattenTree(listItems<Category>(answer));
}

/** The category and every category below it: none of them can become its parent. */
export function subtreeIds(rows: readonly CategoryRow[], id: string): Set<string> {
  const out = new Set<string>();
  const start = rows.findIndex((r) => r.id === id);
  if (start < 0) return out;
  out.add(id);
  // Depth-first order: the subtree is the run of deeper rows right after the category.
  for (let i = start + 1; i < rows.length && rows[i].depth > rows[start].depth; i++) out.add(rows[i].id);
  return out;
}
