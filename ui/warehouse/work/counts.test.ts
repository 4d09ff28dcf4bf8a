import { describe, expect, it } from 'vitest';
import {
  countItems,
  countLinesOf,
  invalidLine,
  isDirty,
  keepTyped,
  varianceOf,
  type CountLine,
} from './counts';

const lines = (): CountLine[] =>
  countLinesOf({
    items: [
      { id: 'a', skuId: 'm-1', sku: 'A', expectedQty: 10, countedQty: 8 },
      { id: 'b', skuId: 'm-2', systemQty: 5, countedQty: null },
      { id: 'c', skuId: 'm-3-long-identifier' },
    ],
  });

describe('count lines', () => {
  it('reads the system quantity from expectedQty, else systemQty, else 0, and names a SKU by its id', () => {
    expect(lines().map((l) => [l.sku, l.systemQty, l.typed])).toEqual([
      ['A', 10, '8'],
      ['m-2', 5, ''],
      ['m-3-long', 0, ''],
    ]);
  });

  it('shows a variance only for counted lines, 0 when the count matches', () => {
    const [a, b] = lines();
    expect(varianceOf(a)).toBe(-2);
    expect(varianceOf(b)).toBeNull();
    expect(varianceOf({ ...b, typed: '5' })).toBe(0);
  });

  it('sends counted lines and a saved count that was cleared as an explicit null', () => {
    const [a, b, c] = lines();
    expect(countItems([{ ...a, typed: '' }, { ...b, typed: '7' }, c])).toEqual([
      { skuId: 'm-1', expectedQty: 10, countedQty: null },
      { skuId: 'm-2', expectedQty: 5, countedQty: 7 },
    ]);
    expect(countItems([b, c])).toEqual([]);
  });

  it('refuses negative and fractional counts', () => {
    const [a, b] = lines();
    expect(invalidLine([a, { ...b, typed: '-1' }])?.skuId).toBe('m-2');
    expect(invalidLine([{ ...a, typed: '1.5' }])?.skuId).toBe('m-1');
    expect(invalidLine([a, { ...b, typed: '0' }])).toBeUndefined();
  });

  it('keeps what was typed over freshly loaded system quantities and knows unsaved input', () => {
    const typed = lines().map((l) => (l.skuId === 'm-2' ? { ...l, typed: '4' } : l));
    expect(isDirty(typed)).toBe(true);
    const fresh = countLinesOf([{ skuId: 'm-2', expectedQty: 6 }]);
    expect(keepTyped(fresh, typed).map((l) => [l.systemQty, l.typed])).toEqual([[6, '4']]);
  });
});
