import { describe, expect, it } from 'vitest';
import {
  boxAnalysis,
  exportRows,
  planLineWrites,
  progressPercent,
  scanMatchesForm,
  type ShipEntry,
  type EditLine,
} from './model';
import { labelCards, labelCount, labelLines } from '../labels/labelSheet';
import { toCsv } from '../../shell/blocks';

const stored: ShipEntry[] = [
  {
    id: 'e1',
    skuId: 'm-1',
    skuCode: 'A',
    quantity: 4,
    plannedQty: 4,
    boxCount: 1,
    notes: 'fragile',
    remark: 'fragile',
  },
  { id: 'e2', skuId: 'm-2', skuCode: 'B', quantity: 6, plannedQty: 6, boxCount: 2 },
];
const line = (patch: Partial<EditLine>): EditLine => ({
  skuId: 'm-3',
  skuCode: '',
  plannedQty: '',
  shippedQty: '',
  boxCount: '',
  qtyPerBox: '',
  remark: '',
  ...patch,
});
const asLines = (entries: ShipEntry[]) =>
  entries.map((e) =>
    line({
      id: e.id,
      skuId: e.skuId,
      skuCode: e.skuCode,
      plannedQty: String(e.plannedQty),
      boxCount: String(e.boxCount),
      remark: e.remark ?? '',
    }),
  );

describe('detail save', () => {
  it('sends only what changed: an edited line, a new line, a removed line, a remark', () => {
    const lines = asLines(stored);
    lines[0] = { ...lines[0], remark: '' };
    lines.splice(1, 1);
    lines.push(line({ plannedQty: '3', remark: ' new ' }));
    expect(planLineWrites(stored, lines)).toEqual([
      { kind: 'update', entryId: 'e1', body: { quantity: 4, boxCount: 1, notes: null } },
      { kind: 'create', body: { skuId: 'm-3', quantity: 3, boxCount: 0, notes: 'new' } },
      { kind: 'delete', entryId: 'e2' },
    ]);
  });

  it('sends nothing for untouched lines', () => {
    expect(planLineWrites(stored, asLines(stored))).toEqual([]);
  });

  it.each([
    ['empty', ''],
    ['zero', '0'],
    ['fraction', '2.5'],
    ['text', 'abc'],
  ])('refuses a %s quantity instead of sending 0', (_, qty) => {
    expect(planLineWrites([], [line({ plannedQty: qty })])).toEqual({ problem: 'quantity', sku: 'm-3' });
  });

  it('refuses negative boxes and a document without lines', () => {
    expect(planLineWrites([], [line({ plannedQty: '1', boxCount: '-1' })])).toEqual({
      problem: 'boxes',
      sku: 'm-3',
    });
    expect(planLineWrites(stored, [line({ skuId: '' })])).toEqual({ problem: 'noLines' });
  });
});

describe('form rules', () => {
  it.each([
    [0, 0, 0],
    [5, 0, 0],
    [5, 10, 50],
    [15, 10, 100],
  ])('progress of %s of %s is %s %%', (done, target, pct) => expect(progressPercent(done, target)).toBe(pct));

  it('box analysis counts missing figures as 0', () => {
    expect(boxAnalysis([{ id: 'a', quantity: 5 }])).toEqual({ boxes: 0, weight: 0, perBox: 0 });
    expect(
      boxAnalysis([
        { id: 'a', quantity: 10, boxCount: 3, weightKg: 1.2345 },
        { id: 'b', quantity: 5, weightKg: 0.0001 },
      ]),
    ).toEqual({
      boxes: 3,
      weight: 1.235,
      perBox: 5,
    });
  });

  it('export keeps commas inside quoted cells', () => {
    const csv = toCsv(
      ['SKU', '备注'],
      exportRows([{ id: 'a', skuId: 'A,1', notes: 'x, y', quantity: 2 }]).map((r) => [r[0], r[6]]),
    );
    expect(csv).toContain('"A,1","x, y"');
  });

  it('scan-to-ship takes only the form’s own code', () => {
    const form = { id: 'sf-1', formNo: 'SF-001' };
    expect(scanMatchesForm(' SF-001 ', form)).toBe(true);
    expect(scanMatchesForm('SF-002', form)).toBe(false);
    expect(scanMatchesForm('', form)).toBe(false);
  });
});

describe('label cards', () => {
  const lines = labelLines({
    entries: [
      { id: 'a', skuId: 'm-1', fnsku: 'X001', quantity: 5 },
      { id: 'b', skuId: 'm-2', quantity: 0 },
    ],
  });
  it('makes one card per unit, numbered per line, and one for a line without quantity', () => {
    const cards = labelCards(lines);
    expect(cards.map((c) => `${c.code}#${c.number}`)).toEqual([
      'X001#1',
      'X001#2',
      'X001#3',
      'X001#4',
      'X001#5',
      'm-2#1',
    ]);
    expect(labelCount(lines)).toBe(6);
  });
  it('caps the preview but not the count', () => {
    const big = labelLines({ entries: [{ id: 'a', skuId: 'm-1', quantity: 500 }] });
    expect(labelCards(big, 200)).toHaveLength(200);
    expect(labelCount(big)).toBe(500);
  });
  it('a form without entries gives no lines', () => {
    expect(labelLines({})).toEqual([]);
  });
});
