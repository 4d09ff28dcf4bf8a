import { describe, expect, it } from 'vitest';
import { CSV_TYPE, csvBlob, csvCell, toCsv } from './csv';

/** A small reader of the same dialect: quoted cells, doubled quotes, "," and line feeds. */
function parseCsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        cell += '"';
        i++;
      } else if (c === '"') quoted = false;
      else cell += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') {
      row.push(cell);
      cell = '';
    } else if (c === '\n') {
      row.push(cell);
      rows.push(row);
      row = [];
      cell = '';
    } else cell += c;
  }
  row.push(cell);
  rows.push(row);
  return rows;
}

describe('CSV export', () => {
  const header = ['SKU', '名称', 'Note'];
  const rows = [
    ['A-1', '蓝色 "大号" 杯子', 'one, two'],
    ['B-2', 'line one\nline two', ''],
    ['C-3', 'émoji 📦', null],
    [42, true, undefined],
  ];

  it('round-trips quotes, commas, line feeds and non-ASCII text', () => {
    expect(parseCsv(toCsv(header, rows))).toEqual([
      header,
      ['A-1', '蓝色 "大号" 杯子', 'one, two'],
      ['B-2', 'line one\nline two', ''],
      ['C-3', 'émoji 📦', ''],
      ['42', 'true', ''],
    ]);
  });

  it('quotes every cell and joins rows with a bare line feed', () => {
    expect(csvCell('say "hi"')).toBe('"say ""hi"""');
    expect(toCsv(['a', 'b'], [['1', '2']])).toBe('"a","b"\n"1","2"');
    expect(toCsv(['a', 'b'], [['1', '2']], { plainHeader: true })).toBe('a,b\n"1","2"');
  });

  it('starts the file with the UTF-8 byte-order mark and types it as CSV', async () => {
    const blob = csvBlob(toCsv(header, rows));
    expect(blob.type).toBe(CSV_TYPE);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const text = new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
    expect(parseCsv(text.slice(1))[1][1]).toBe('蓝色 "大号" 杯子');
  });
});
