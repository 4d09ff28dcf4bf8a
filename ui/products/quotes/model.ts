// Tier look-up rules: which quantities a typed list asks for, and the row of each answer.
import type { ProductQuote } from '../supplier-requests';

/** Pieces split at commas (also full-width) and white space; finite numbers above 0, in typed order. */
export function parseTiers(text: string): number[] {
  return text
    .split(/[,，\s]+/)
    .filter((piece) => piece !== '')
    .map(Number)
    .filter((n) => Number.isFinite(n) && n > 0);
}

export const totalCost = (unitPrice: number, qty: number): number => Math.round(unitPrice * qty * 100) / 100;

export interface QuoteRow {
  qty: number;
  unitPrice: number;
  currency: string;
  tier: string;
  total: number;
}

/** One answered quantity: the currency defaults to CNY, the total is rounded to 2 decimals. */
export function quoteRow(qty: number, answer: ProductQuote | null | undefined): QuoteRow {
  const unitPrice = Number(answer?.unitPrice) || 0;
  return {
    qty,
    unitPrice,
    currency: answer?.currency || 'CNY',
    tier: answer?.tier ?? '',
    total: totalCost(unitPrice, qty),
  };
}
