import { describe, expect, it } from 'vitest';
import { paidOf, parsePayDateLines, settlementCsv, settlementCsvName, unpaidOf } from './model';

describe('settlement figures', () => {
  it.each([
    [{ amount: 100, payAmount: 120, payReturnAmount: 30 }, 90, 10],
    [{ amount: 100, payAmount: 120, payReturnAmount: 0 }, 120, 0],
    [{ amount: 50 }, 0, 50],
  ])('%o pays %d and leaves %d unpaid', (s, paid, unpaid) => {
    expect(paidOf({ id: 's', ...s })).toBe(paid);
    expect(unpaidOf({ id: 's', ...s })).toBe(unpaid);
  });
});

describe('batch pay dates', () => {
  it('takes comma and tab lines, drops blank and incomplete ones and ignores further parts', () => {
    const text = 'A1,2026-05-20\nA2\t2026-05-21\n   \nA3,\nA4 , 2026-05-22 ,more text\r\n';
    expect(parsePayDateLines(text)).toEqual([
      { orderId: 'A1', payDate: '2026-05-20' },
      { orderId: 'A2', payDate: '2026-05-21' },
      { orderId: 'A4', payDate: '2026-05-22' },
    ]);
  });
});

describe('settlement CSV', () => {
  it('quotes every cell, the header row too, and doubles inner quotes', () => {
    const csv = settlementCsv({
      headers: ['账号', '备注'],
      rows: [{ account: 'buyer "01"', postDate: '2026-05-01', amount: 10, remark: null }],
    });
    expect(csv.split('\n')).toEqual(['"账号","备注"', '"buyer ""01""","2026-05-01","10","","","",""']);
  });

  it('saves a workbook name as .csv and falls back to a dated local name', () => {
    expect(settlementCsvName({ filename: '对账单.xlsx' })).toBe('对账单.csv');
    expect(settlementCsvName({ filename: 'list' })).toBe('list.csv');
    expect(settlementCsvName({}, new Date(2026, 0, 5, 23, 30))).toBe('1688-settlements-2026-01-05.csv');
  });
});
