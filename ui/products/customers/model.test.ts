import { describe, expect, it } from 'vitest';
import { toCsv } from '../../shell/blocks';
import { csvFileName, downloadCells, parseBulk } from './model';

describe('bulk customer text', () => {
  it.each([
    [
      'a full line',
      '星河\tC-1\twholesaler\t刘洋\t0755\t深圳\textra',
      [
        {
          name: '星河',
          number: 'C-1',
          ftype: 'wholesaler',
          contacts: '刘洋',
          phoneNum: '0755',
          address: '深圳',
        },
      ],
    ],
    ['three columns', ' A \t B \t direct ', [{ name: 'A', number: 'B', ftype: 'direct' }]],
    ['a code without a name and blank lines', '\tC-9\n\n  \nB\t\t\tZhou', [{ name: 'B', contacts: 'Zhou' }]],
    ['blank lines only', '\n \n', []],
  ])('%s', (_, text, rows) => {
    expect(parseBulk(text)).toEqual(rows);
  });
});

describe('customer download', () => {
  it('quotes every cell, headers included, and names the file .csv', () => {
    const cells = downloadCells({ rows: [{ name: 'Say "hi"', number: null, ftype: 'other' }] });
    expect(cells).toEqual([['Say "hi"', '', 'other', '', '', '']]);
    expect(toCsv(['简称', '编码'], cells)).toContain('"简称","编码"');
    expect(toCsv(null, cells)).toContain('"Say ""hi"""');
    expect(csvFileName('customers.xlsx')).toBe('customers.csv');
    expect(csvFileName('list.xls')).toBe('list.xls');
  });
});
