// Tier look-up rules: which quantities a typed list asks for, and the cost of each answer.

/** Pieces split at commas (also full-width) and white space; finite numbers above 0, in typed order. */
export function parseTiers(text: string): number[] {
  return text
    .split(/[,，\s]+/)
    .filter((piece) => piece !== '')
    .map(Number)
    .filter((n) => Number.isFinite(n) && n > 0);
}

export const totalCost = (unitPrice: number, qty: number): number => Math.round(unitPrice * qty * 100) / 100;
