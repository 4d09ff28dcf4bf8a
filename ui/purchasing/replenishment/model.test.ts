import { describe, expect, it } from 'vitest';
import { formatDays, manualPlanName, resultFigures } from './model';

describe('smart restock', () => {
  it('names a manual plan by the UTC date of the request', () => {
    // 07:00 in UTC+8 on 2 May is still 1 May in UTC.
    expect(manualPlanName(new Date('2024-05-01T23:00:00Z'))).toBe('manual-2024-05-01');
  });

  it.each([
    [12.345, '12.3'],
    [7, '7.0'],
    [undefined, '—'],
    [null, '—'],
    ['x', '—'],
  ])('shows days of supply %s as %s', (value, shown) => {
    expect(formatDays(value)).toBe(shown);
  });

  it.each([
    [
      { itemCount: 3, totalRecommendQty: 120 },
      { skus: 3, qty: 120 },
    ],
    [{ itemCount: 3, totalRecommendQty: 0 }, { skus: 3 }],
    [{}, { skus: 0 }],
    [null, { skus: 0 }],
  ])('reads the computation result %j', (result, figures) => {
    expect(resultFigures(result)).toEqual(figures);
  });
});
