import { describe, expect, it } from 'vitest';
import {
  actionOf,
  arrivalRecords,
  arrivalTone,
  beforeOf,
  flattenBom,
  hasBom,
  kindOf,
  logisticsEvents,
  mergeHistory,
  quantityOf,
} from './model';

describe('arrival records', () => {
  it('keeps receipts, returns and records carrying a received quantity', () => {
    const records = [
      { id: '1', ftype: 'in', amount: 5 },
      { id: '2', changeKind: 'edit' },
      { id: '3', kind: 'OUT' },
      { id: '4', receivedQty: 2 },
      { id: '5', ftype: 'clear' },
    ];
    expect(arrivalRecords(records).map((r) => r.id)).toEqual(['1', '3', '4', '5']);
  });
  it('shows none when only edits were recorded (edits are not arrivals)', () => {
    expect(
      arrivalRecords([
        { id: '1', kind: 'edit' },
        { id: '2', changeKind: 'price' },
      ]),
    ).toEqual([]);
  });
  it.each([
    ['OUT', 'warning'],
    ['return', 'warning'],
    ['stockout', 'warning'],
    ['clear', 'error'],
    ['in', 'success'],
    [undefined, 'success'],
  ])('kind %j is coloured %s', (kind, tone) => {
    expect(arrivalTone(kind === undefined ? undefined : kindOf({ kind }))).toBe(tone);
  });
  it('reads the first field present', () => {
    expect(actionOf({ changeKind: 'edit', number: 'N1' })).toBe('edit');
    expect(quantityOf({ totalin: 0, receivedQty: 4 })).toBe(0);
    expect(beforeOf({ beforeValue: { quantity: 3 }, oldValue: 'x' })).toBe('{"quantity":3}');
  });
});

describe('change history', () => {
  it('drops a record both sources return, keeps records without id', () => {
    const line = [{ id: 'a', action: 'edit' }, { action: 'no id' }];
    const purchase = [{ id: 'a', action: 'again' }, { id: 'b' }, { action: 'no id' }];
    expect(mergeHistory(line, purchase)).toEqual([
      { id: 'a', action: 'edit' },
      { action: 'no id' },
      { id: 'b' },
      { action: 'no id' },
    ]);
  });
});

describe('logistics events', () => {
  it.each([
    [{ events: [{ acceptTime: 't1', remark: 'picked' }] }, [{ time: 't1', text: 'picked' }]],
    [{ events: { result: [{ time: 't2', desc: 'out' }] } }, [{ time: 't2', text: 'out' }]],
    [{ events: { logisticsSteps: [{ timestamp: 't3', statusDesc: 'in' }] } }, [{ time: 't3', text: 'in' }]],
    [{ events: [{ code: 7 }] }, [{ time: undefined, text: '{"code":7}' }]],
    [{ events: 'none' }, []],
    [null, []],
  ])('%j → %j', (answer, expected) => {
    expect(logisticsEvents(answer)).toEqual(expected);
  });
});

describe('bill of materials', () => {
  const tree = {
    skuCode: 'KIT-1',
    productName: 'Kit',
    children: [
      {
        sku: 'A',
        name: 'Part A',
        quantity: 2,
        components: [{ skuId: 'A1', kind: 'consumable', wastePct: 5 }],
      },
      { id: 'B' },
    ],
  };
  it('lists the root, then every descendant depth first', () => {
    expect(flattenBom(tree).map((r) => [r.code, r.depth, r.kind])).toEqual([
      ['KIT-1', 0, 'main'],
      ['A', 1, 'component'],
      ['A1', 2, 'consumable'],
      ['B', 1, 'component'],
    ]);
  });
  it('a root without children or components has no BOM', () => {
    expect(hasBom({ skuCode: 'X' })).toBe(false);
    expect(hasBom({ skuCode: 'X', components: [] })).toBe(true);
    expect(hasBom(null)).toBe(false);
  });
});
