import { describe, expect, it } from 'vitest';
import { idleTone, mean, sum, turnoverDefaults, turnoverTone, wholeDays } from './rules';

describe('inventory report rules', () => {
  it.each([
    [89, 'default'],
    [90, 'warning'],
    [179, 'warning'],
    [180, 'error'],
  ])('idle %d days is %s', (days, tone) => expect(idleTone(days)).toBe(tone));

  it.each([
    [1, 'success'],
    [0.3, 'warning'],
    [0.29, 'error'],
  ])('turnover rate %d is %s', (rate, tone) => expect(turnoverTone(rate)).toBe(tone));

  it('adds numeric texts, counts anything else 0, and averages over the rows', () => {
    expect(sum([{ v: '10.5' }, { v: 2 }, { v: 'n/a' }, { v: null }], (r) => r.v)).toBe(12.5);
    expect(mean([], () => 1)).toBe(0);
    expect(mean([{ v: 1 }, { v: undefined }], (r) => r.v)).toBe(0.5);
  });

  it('shows turnover days only when finite', () => {
    expect(wholeDays(Infinity)).toBeNull();
    expect(wholeDays(null)).toBeNull();
    expect(wholeDays(12.6)).toBe(13);
  });

  it('defaults to the last 30 local calendar days, not the UTC dates', () => {
    expect(turnoverDefaults(new Date(2026, 2, 1, 0, 30))).toEqual({
      dateFrom: '2026-01-30',
      dateTo: '2026-03-01',
    });
  });
});
