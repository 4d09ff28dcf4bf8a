// Count lines of a stock-taking: what was typed against what was saved, the variance, and the body
// of a save.

export interface CountLineAnswer {
  id?: string;
  skuId: string;
  sku?: string;
  skuName?: string;
  expectedQty?: number | null;
  systemQty?: number | null;
  countedQty?: number | null;
}

export interface CountLine {
  key: string;
  skuId: string;
  sku: string;
  skuName: string;
  systemQty: number;
  /** What the input holds ('' = not counted). */
  typed: string;
  /** The count the service holds, or null. */
  saved: number | null;
}

const isNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The lines of an answer: an object with `items` or `lines`, or the lines themselves. */
export function countLinesOf(answer: unknown): CountLine[] {
  const raw = Array.isArray(answer)
    ? answer
    : ((answer as { items?: unknown; lines?: unknown } | null)?.items ??
      (answer as { lines?: unknown } | null)?.lines);
  if (!Array.isArray(raw)) return [];
  return (raw as CountLineAnswer[]).map((l) => {
    const saved = isNum(l.countedQty) ? l.countedQty : null;
    return {
      key: l.id ?? l.skuId,
      skuId: l.skuId,
      sku: l.sku || (l.skuId ?? '').slice(0, 8),
      skuName: l.skuName || '-',
      systemQty: isNum(l.expectedQty) ? l.expectedQty : isNum(l.systemQty) ? l.systemQty : 0,
      typed: saved == null ? '' : String(saved),
      saved,
    };
  });
}

/** The typed count as a number, or null when the line is not counted. */
export function countedOf(line: CountLine): number | null {
  const text = line.typed.trim();
  if (!text) return null;
  const n = Number(text);
  return Number.isFinite(n) ? n : null;
}

/** Counted − system, only for counted lines. */
export function varianceOf(line: CountLine): number | null {
  const counted = countedOf(line);
  return counted == null ? null : counted - line.systemQty;
}

/** Lines whose input differs from what the service holds. */
export const isDirty = (lines: readonly CountLine[]) => lines.some((l) => countedOf(l) !== l.saved);

/** The first line whose input is not a whole number ≥ 0, else undefined. */
export function invalidLine(lines: readonly CountLine[]): CountLine | undefined {
  return lines.find((l) => {
    const text = l.typed.trim();
    if (!text) return false;
    const n = Number(text);
    return !Number.isInteger(n) || n < 0;
  });
}

export interface CountItem {
  skuId: string;
  expectedQty: number;
  countedQty: number | null;
}

/**
 * The save body: every counted line, plus a line cleared after its count was saved, sent with
 * `countedQty` null so the clear is kept rather than silently dropped.
 */
export function countItems(lines: readonly CountLine[]): CountItem[] {
  const items: CountItem[] = [];
  for (const line of lines) {
    const counted = countedOf(line);
    if (counted != null || line.saved != null)
      items.push({ skuId: line.skuId, expectedQty: line.systemQty, countedQty: counted });
  }
  return items;
}

/** After a reload of system quantities: the fresh lines, with what was typed kept per SKU. */
export function keepTyped(fresh: CountLine[], typed: readonly CountLine[]): CountLine[] {
  const bySku = new Map(typed.map((l) => [l.skuId, l.typed]));
  return fresh.map((l) => (bySku.has(l.skuId) ? { ...l, typed: bySku.get(l.skuId) ?? '' } : l));
}
