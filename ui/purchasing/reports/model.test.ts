import { describe, expect, it } from 'vitest';
import { figures, payProgress, progressTone, reportFileName, sum } from './model';

const rows = [
  { quantity: 2, amount: 10 },
  { quantity: 3, amount: 5.5 },
];
const fromRows = (rs: readonly (typeof rows)[number][]) => ({
  totalRows: rs.length,
  totalQuantity: sum(rs, (r) => r.quantity),
  totalAmount: sum(rs, (r) => r.amount),
});

describe('report summaries', () => {
  it('computes the summary of a plain array from its rows', () => {
    expect(figures(rows, rows, 'summary', fromRows)).toEqual({
      totalRows: 2,
      totalQuantity: 5,
      totalAmount: 15.5,
    });
  });

  it("shows the service's figures even where they differ from the rows", () => {
    const answer = { rows, summary: { totalRows: 9, totalQuantity: 90, totalAmount: 900 } };
    expect(figures(answer, rows, 'summary', fromRows)).toEqual({
      totalRows: 9,
      totalQuantity: 90,
      totalAmount: 900,
    });
  });

  it.each([
    [101, 200, 51, 'warning'],
    [200, 200, 100, 'success'],
    [0, 0, 0, 'neutral'],
    [5, 0, 0, 'neutral'],
  ])('paid %d of %d is %d%% (%s)', (paid, total, percent, tone) => {
    expect(payProgress(paid, total)).toBe(percent);
    expect(progressTone(payProgress(paid, total))).toBe(tone);
  });

  it('names the file with the UTC date', () => {
    // 16:30 on 20 May in UTC−8 is already 21 May in UTC.
    expect(reportFileName('采购明细报表', new Date('2026-05-21T00:30:00Z'))).toBe(
      '采购明细报表_2026-05-21.csv',
    );
  });
});
