// Reading the line records the service returns under several field names: history records (arrivals
// and changes), 1688 logistics events and bill-of-materials nodes.
import type { ChipTone } from '../../shell/blocks';

export type HistoryRecord = Record<string, unknown>;

const present = (v: unknown) => v !== undefined && v !== null && v !== '';

/** The first of `keys` the record carries. */
export function pick(record: Record<string, unknown>, ...keys: string[]): unknown {
  for (const key of keys) if (present(record[key])) return record[key];
  return undefined;
}

const text = (v: unknown): string | undefined => (present(v) ? String(v) : undefined);

/** A before / after value as shown: objects as their JSON text. */
export const valueText = (v: unknown): string | undefined =>
  !present(v) ? undefined : typeof v === 'object' ? JSON.stringify(v) : String(v);

export const kindOf = (r: HistoryRecord): string | undefined =>
  text(pick(r, 'ftype', 'changeKind', 'kind'))?.toLowerCase();
export const actionOf = (r: HistoryRecord) => text(pick(r, 'action', 'changeKind', 'kind', 'number'));
export const arrivalTimeOf = (r: HistoryRecord) => text(pick(r, 'opttime', 'changedAt', 'createdAt'));
export const changeTimeOf = (r: HistoryRecord) => text(pick(r, 'changedAt', 'opttime', 'createdAt'));
export const warehouseOf = (r: HistoryRecord) => text(pick(r, 'warehousename', 'warehouseName'));
export const quantityOf = (r: HistoryRecord) => pick(r, 'amount', 'totalin', 'receivedQty');
export const operatorOf = (r: HistoryRecord) => text(pick(r, 'operator', 'changedBy'));
export const beforeOf = (r: HistoryRecord) => valueText(pick(r, 'beforeValue', 'oldValue'));
export const afterOf = (r: HistoryRecord) => valueText(pick(r, 'afterValue', 'newValue'));

const ARRIVAL_KINDS = ['in', 'out', 'clear', 'receive', 'return'];

/** Receipts and returns of a line; when none qualifies there are none (edits are not arrivals). */
export const arrivalRecords = (records: readonly HistoryRecord[]): HistoryRecord[] =>
  records.filter(
    (r) => ARRIVAL_KINDS.includes(kindOf(r) ?? '') || present(r.totalin) || present(r.receivedQty),
  );

/** Chip colour of an arrival kind: a cancel is danger, a return warning, a receipt success. */
export function arrivalTone(kind: string | undefined): ChipTone {
  if (kind === 'clear') return 'error';
  if (kind && (kind.includes('out') || kind === 'return')) return 'warning';
  return 'success';
}

/** Line history first, then purchase history; a record whose id was seen already is dropped. */
export function mergeHistory(...sources: readonly HistoryRecord[][]): HistoryRecord[] {
  const seen = new Set<string>();
  const out: HistoryRecord[] = [];
  for (const record of sources.flat()) {
    const id = text(record.id);
    if (id !== undefined) {
      if (seen.has(id)) continue;
      seen.add(id);
    }
    out.push(record);
  }
  return out;
}

export interface LogisticsEvent {
  time?: string;
  text: string;
}

/** The events of a pull: `events`, else its `result`, else its `logisticsSteps` (each when a list). */
export function logisticsEvents(answer: unknown): LogisticsEvent[] {
  const events = (answer as { events?: unknown } | null)?.events;
  const list = Array.isArray(events)
    ? events
    : Array.isArray((events as { result?: unknown } | null)?.result)
      ? (events as { result: unknown[] }).result
      : Array.isArray((events as { logisticsSteps?: unknown } | null)?.logisticsSteps)
        ? (events as { logisticsSteps: unknown[] }).logisticsSteps
        : [];
  return list.map((e) => {
    const event = (e ?? {}) as Record<string, unknown>;
    return {
      time: text(pick(event, 'acceptTime', 'time', 'timestamp')),
      text: text(pick(event, 'remark', 'desc', 'statusDesc')) ?? JSON.stringify(e),
    };
  });
}

export interface BomRow {
  key: string;
  depth: number;
  code: string;
  name?: string;
  kind: string;
  quantity?: unknown;
  wastePct?: unknown;
}

const childrenOf = (node: Record<string, unknown>): Record<string, unknown>[] => {
  const kids = Array.isArray(node.children) ? node.children : node.components;
  return Array.isArray(kids) ? (kids as Record<string, unknown>[]) : [];
};

/** Whether the root has components at all. */
export const hasBom = (root: unknown): boolean =>
  !!root &&
  typeof root === 'object' &&
  (Array.isArray((root as Record<string, unknown>).children) ||
    Array.isArray((root as Record<string, unknown>).components));

/** The root, then every descendant depth first in the order given. */
export function flattenBom(root: Record<string, unknown>): BomRow[] {
  const rows: BomRow[] = [];
  const visit = (node: Record<string, unknown>, depth: number, path: string) => {
    rows.push({
      key: path,
      depth,
      code: text(pick(node, 'skuCode', 'sku', 'skuId', 'id')) ?? '-',
      name: text(pick(node, 'productName', 'skuName', 'name')),
      kind: text(node.kind) ?? (depth === 0 ? 'main' : 'component'),
      quantity: node.quantity,
      wastePct: node.wastePct,
    });
    childrenOf(node).forEach((child, i) => visit(child, depth + 1, `${path}.${i}`));
  };
  visit(root, 0, '0');
  return rows;
}

export const bomTone = (row: BomRow): ChipTone =>
  row.kind === 'consumable' ? 'warning' : row.depth === 0 ? 'success' : 'primary';
