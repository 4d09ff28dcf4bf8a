// FNSKU label cards: one card per unit of each line, numbered within the line.
import type { ShipEntry, ShipForm } from '../forms/model';

export interface LabelLine {
  id: string;
  skuId: string;
  fnsku?: string;
  asin?: string;
  quantity: number;
  boxCount?: number;
}

export interface LabelCard {
  key: string;
  skuId: string;
  /** What the barcode carries: the FNSKU, else the SKU id. */
  code: string;
  asin?: string;
  number: number;
}

/** The form's number for the cards: `formNo`, else `shipNo`, else empty. */
export const formNumber = (form: Pick<ShipForm, 'formNo' | 'shipNo'>) => form.formNo || form.shipNo || '';

export function labelLines(form: Pick<ShipForm, 'entries'>): LabelLine[] {
  if (!Array.isArray(form.entries)) return [];
  return form.entries.map((e: ShipEntry) => ({
    id: e.id,
    skuId: e.skuId ?? '',
    fnsku: e.fnsku || undefined,
    asin: e.asin || undefined,
    quantity: Number(e.quantity) > 0 ? Math.floor(Number(e.quantity)) : 0,
    boxCount: e.boxCount,
  }));
}

/** Cards of a line: max(1, quantity). */
const cardsOf = (line: LabelLine) => Math.max(1, line.quantity);

export const labelCount = (lines: readonly LabelLine[]) => lines.reduce((n, l) => n + cardsOf(l), 0);

/** The first `limit` cards in line order (all of them without a limit). */
export function labelCards(lines: readonly LabelLine[], limit = Infinity): LabelCard[] {
  const cards: LabelCard[] = [];
  for (const line of lines) {
    for (let n = 1; n <= cardsOf(line) && cards.length < limit; n++) {
      cards.push({
        key: `${line.id}-${n}`,
        skuId: line.skuId,
        code: line.fnsku ?? line.skuId,
        asin: line.asin,
        number: n,
      });
    }
    if (cards.length >= limit) break;
  }
  return cards;
}

/** Sheets the cards are sized for. */
export const SHEETS = {
  a4: { columns: 3, width: '70mm', height: '29.7mm', page: 'A4' },
  roll: { columns: 1, width: '50mm', height: '25mm', page: '50mm 25mm' },
} as const;
export type SheetKind = keyof typeof SHEETS;

/** Cards shown on screen; printing draws them all. */
export const PREVIEW_LIMIT = 200;
