// The list's request and narrowing rules and the write body, kept free of React for testing.
import type { InventoryEntry, ItemDim, Material, SupplierEntry, TagNode } from './types';

export const PAGE_SIZE = 20;

export type SearchType = 'sku' | 'name' | 'supplier' | 'remark';
export type ProductType = 'all' | 'single' | 'assembly' | 'semi_finished';
/** "0" enabled (active products), "1" disabled (soft-deleted products). */
export type ProductStatus = '0' | '1';

export interface ListFilters {
  searchType: SearchType;
  search: string;
  brand: string;
  kind: string;
  productType: ProductType;
  status: ProductStatus;
  localSkus: string;
}

export const EMPTY_FILTERS: ListFilters = {
  searchType: 'sku',
  search: '',
  brand: '',
  kind: '',
  productType: 'all',
  status: '0',
  localSkus: '',
};

/** The list request body. The search type only shapes the placeholder; the text goes as `search`. */
export function listBody(filters: ListFilters, page: number): Record<string, unknown> {
  const body: Record<string, unknown> = {
    page,
    pageSize: PAGE_SIZE,
    includeDeleted: filters.status === '1',
  };
  const search = filters.search.trim();
  if (search) body.search = search;
  const brand = filters.brand.trim();
  if (brand) body.brand = brand;
  const kind = filters.productType !== 'all' ? filters.productType : filters.kind;
  if (kind) body.materialKind = kind;
  return body;
}

/** The "Local SKUs" box: split at commas, full-width commas and white space; empty pieces dropped. */
export function splitLocalSkus(text: string): string[] {
  return text.split(/[,\uFF0C\s]+/).filter((piece) => piece !== '');
}

/**
 * Narrows the page the service answered: to the listed SKU codes (ignoring case; `total` becomes the
 * number kept), and with status "1" to soft-deleted rows (`total` as the service sent it).
 */
export function narrowPage(
  rows: Material[],
  total: number,
  filters: Pick<ListFilters, 'localSkus' | 'status'>,
): { rows: Material[]; total: number } {
  let kept = rows;
  let count = total;
  const skus = splitLocalSkus(filters.localSkus);
  if (skus.length > 0) {
    const wanted = new Set(skus.map((s) => s.toLowerCase()));
    kept = kept.filter((r) => wanted.has(String(r.skuCode ?? '').toLowerCase()));
    count = kept.length;
  }
  if (filters.status === '1') kept = kept.filter((r) => r.deletedAt != null && r.deletedAt !== '');
  return { rows: kept, total: count };
}

export function pageCount(total: number, pageSize = PAGE_SIZE): number {
  const n = Number.isFinite(total) && total > 0 ? Math.ceil(total / pageSize) : 0;
  return Math.max(1, n);
}

export function isDeleted(row: Pick<Material, 'deletedAt'>): boolean {
  return row.deletedAt != null && row.deletedAt !== '';
}

/** Tag ids of the per-SKU answer: comma-separated, trimmed, empties dropped. */
export function tagIdsOf(answer: unknown, sku: string): string[] {
  if (!answer || typeof answer !== 'object') return [];
  const text = (answer as Record<string, unknown>)[sku];
  if (typeof text !== 'string') return [];
  return text
    .split(',')
    .map((s) => s.trim())
    .filter(Boolean);
}

export function isOverseas(entry: InventoryEntry): boolean {
  return entry.warehouseType === 'oversea' || entry.ftype === 'oversea_usable';
}

export function splitInventory(entries: InventoryEntry[]): {
  local: InventoryEntry[];
  overseas: InventoryEntry[];
} {
  return {
    local: entries.filter((e) => !isOverseas(e)),
    overseas: entries.filter(isOverseas),
  };
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null && value !== '';
}

/** "{length}×{width}×{height}", a missing width or height as "-", all "-" without a length. */
export function dimensionsText(dim: ItemDim | undefined): string {
  if (!dim || !present(dim.lengthCm)) return '-';
  const part = (v: unknown) => (present(v) ? String(v) : '-');
  return `${part(dim.lengthCm)}×${part(dim.widthCm)}×${part(dim.heightCm)}`;
}

export function supplierName(s: SupplierEntry): string {
  return s.supplierName || s.shortName || s.fullName || '-';
}

export function leadTimeText(s: SupplierEntry): string {
  const days = s.deliveryCycle ?? s.leadTimeDays;
  return present(days) ? `${String(days)}d` : '-';
}

export function defaultSupplier(list: SupplierEntry[]): SupplierEntry | undefined {
  return list.find((s) => s.isDefault) ?? list[0];
}

/** Leaf tags of a tree: level 1 or more and no children. */
export function isLeafTag(node: TagNode): boolean {
  return (node.level ?? 0) >= 1 && !(node.children && node.children.length > 0);
}

export function leafTags(node: TagNode): TagNode[] {
  if (isLeafTag(node)) return [node];
  return (node.children ?? []).flatMap(leafTags);
}

export type GroupState = 'none' | 'some' | 'all';

export function groupState(group: TagNode, selected: readonly string[]): GroupState {
  const leaves = leafTags(group);
  const chosen = leaves.filter((l) => selected.includes(l.id)).length;
  if (leaves.length === 0 || chosen === 0) return 'none';
  return chosen === leaves.length ? 'all' : 'some';
}

/** Toggling a group selects all of its leaves unless all were selected, then deselects them. */
export function toggleGroup(group: TagNode, selected: readonly string[]): string[] {
  const ids = leafTags(group).map((l) => l.id);
  if (groupState(group, selected) === 'all') return selected.filter((id) => !ids.includes(id));
  return [...selected, ...ids.filter((id) => !selected.includes(id))];
}

export function toggleTag(id: string, selected: readonly string[]): string[] {
  return selected.includes(id) ? selected.filter((s) => s !== id) : [...selected, id];
}

export interface QuickForm {
  sku: string;
  productName: string;
  asin: string;
  upc: string;
  brand: string;
  specification: string;
  categoryId: string;
  materialKind: string;
  pkgQty: string;
  purchaseUrl: string;
  remark: string;
  isSmallLight: boolean;
}

export function formOf(row: Material | null): QuickForm {
  const s = (v: unknown) => (v === undefined || v === null ? '' : String(v));
  return {
    sku: s(row?.skuCode),
    productName: s(row?.skuName),
    asin: s(row?.sellerSku),
    upc: s(row?.upc),
    brand: s(row?.brand),
    specification: s(row?.specification),
    categoryId: s(row?.categoryId),
    materialKind: row?.materialKind || 'single',
    pkgQty: s(row?.pkgQty),
    purchaseUrl: s(row?.purchaseUrl),
    remark: s(row?.remark),
    isSmallLight: row?.isSmallLight === true,
  };
}

/**
 * The write body: texts trimmed, empty texts, category and numbers left out (so an update never
 * clears a stored field); `isSmallLight` and `materialKind` always sent.
 */
export function writeBody(form: QuickForm): Record<string, unknown> {
  const body: Record<string, unknown> = {};
  const texts = [
    'sku',
    'productName',
    'asin',
    'upc',
    'brand',
    'specification',
    'purchaseUrl',
    'remark',
  ] as const;
  for (const key of texts) {
    const value = form[key].trim();
    if (value) body[key] = value;
  }
  if (form.categoryId.trim()) body.categoryId = form.categoryId.trim();
  const qty = form.pkgQty.trim();
  if (qty !== '' && Number.isFinite(Number(qty))) body.pkgQty = Number(qty);
  body.materialKind = form.materialKind || 'single';
  body.isSmallLight = form.isSmallLight;
  return body;
}

/** Only web addresses are opened; the field is free text and also arrives by import. */
export function webAddress(url: string | undefined): string | null {
  if (!url) return null;
  try {
    const parsed = new URL(url.trim());
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.href : null;
  } catch {
    return null;
  }
}

/** A consumable line of the batch dialog, as typed. */
export interface ConsumableLine {
  key?: string;
  childSkuId: string;
  quantity: string;
  wastePct: string;
}

/**
 * The consumables a batch sends: lines with a SKU and a quantity above 0; the waste share only when
 * filled.
 */
export function consumablesOf(
  lines: readonly ConsumableLine[],
): { childSkuId: string; quantity: number; wastePct?: number }[] {
  return lines.flatMap((l) => {
    const sku = l.childSkuId.trim();
    const quantity = Number(l.quantity);
    if (!sku || l.quantity.trim() === '' || !Number.isFinite(quantity) || quantity <= 0) return [];
    const waste = l.wastePct.trim() === '' ? NaN : Number(l.wastePct);
    return [{ childSkuId: sku, quantity, ...(Number.isFinite(waste) ? { wastePct: waste } : {}) }];
  });
}
