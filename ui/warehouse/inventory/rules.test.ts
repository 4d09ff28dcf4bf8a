import { describe, expect, it } from 'vitest';
import {
  ageTone,
  atReorder,
  belowSafety,
  changeDisplay,
  dailyDefaults,
  isLongAge,
  matchSkuOrAsin,
  pageCount,
  sumOf,
} from './rules';

describe('threshold marks', () => {
  it.each([
    // available, threshold, reorder chip, safety chip
    [10, 10, true, false],
    [9, 10, true, true],
    [11, 10, false, false],
    [0, 0, true, false],
    [undefined, 5, true, true], // missing available counts as 0
    [3, null, false, false], // no threshold set: no mark
    [3, undefined, false, false],
  ])('available %s against %s: reorder %s, safety %s', (available, threshold, reorder, safety) => {
    expect(atReorder(available, threshold)).toBe(reorder);
    expect(belowSafety(available, threshold)).toBe(safety);
  });
});

describe('stock age bands', () => {
  it.each([
    [0, 'success', false],
    [30, 'success', false],
    [31, 'warning', false],
    [90, 'warning', false],
    [91, 'error', true],
    [400, 'error', true],
  ])('%i days: %s, long age %s', (days, tone, long) => {
    expect(ageTone(days)).toBe(tone);
    expect(isLongAge(days)).toBe(long);
  });
  it('a missing age is not long', () => expect(isLongAge(null)).toBe(false));
});

describe('record change', () => {
  it.each([
    [5, '+5', 'success'],
    [0, '0', 'success'],
    [-3, '-3', 'error'],
    [12000, '+12,000', 'success'],
    [-1500.5, '-1,500.5', 'error'],
  ])('%s shows %s in %s', (change, text, tone) => {
    expect(changeDisplay(change)).toEqual({ text, tone });
  });
});

describe('page sums', () => {
  it('adds the page rows, missing values as 0', () => {
    const rows = [{ quantity: 3, inWarehouseCost: 1.5 }, { quantity: 4 }, { inWarehouseCost: 2.25 }];
    expect(sumOf(rows, 'quantity')).toBe(7);
    expect(sumOf(rows, 'inWarehouseCost')).toBe(3.75);
    expect(sumOf([], 'quantity')).toBe(0);
  });
  it.each([
    [0, 1],
    [20, 1],
    [21, 2],
    [101, 6],
  ])('%i records make %i pages of 20', (total, pages) => expect(pageCount(total, 20)).toBe(pages));
});

describe('daily defaults', () => {
  it.each([
    // a moment, and the local days it should span (the test runs in the machine's time zone)
    [new Date(2026, 11, 13, 0, 30), '2026-11-29', '2026-12-13'],
    [new Date(2026, 11, 13, 23, 59), '2026-11-29', '2026-12-13'],
    [new Date(2026, 2, 5, 7, 0), '2026-02-19', '2026-03-05'],
    [new Date(2027, 0, 3, 1, 0), '2026-12-20', '2027-01-03'],
  ])('at %s the range is %s to %s, 15 days', (now, from, to) => {
    const range = dailyDefaults(now);
    expect(range).toEqual({ fromDate: from, toDate: to });
    const days = (Date.parse(range.toDate) - Date.parse(range.fromDate)) / 86_400_000 + 1;
    expect(days).toBe(15);
  });

  it('uses the local calendar day, not the UTC one', () => {
    const zone = process.env.TZ;
    process.env.TZ = 'Asia/Shanghai';
    try {
      // 07:30 in Shanghai is still the day before in UTC.
      const now = new Date('2026-12-12T23:30:00Z');
      expect(dailyDefaults(now)).toEqual({ fromDate: '2026-11-29', toDate: '2026-12-13' });
    } finally {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
  });
});

describe('sku / asin search', () => {
  const rows = [
    { sku: 'VM-1001', asin: 'B0ABC' },
    { sku: 'vm-2002', asin: null },
    { sku: undefined, asin: 'B0XYZ' },
  ];
  it.each([
    ['', 3],
    ['   ', 3],
    ['vm-', 2],
    ['b0x', 1],
    [' VM-1001 ', 1],
    ['nothing', 0],
  ])('"%s" keeps %i rows', (search, kept) => expect(matchSkuOrAsin(rows, search)).toHaveLength(kept));
});
