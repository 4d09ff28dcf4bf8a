import { describe, expect, it } from 'vitest';
import { boxBody } from './BoxesTab';
import { logisticsTotal, nextBoxNumber, type DispatchBox } from './dispatch';
import { entriesBody } from './EntriesTab';
import { transBody, transForm } from './LogisticsTab';

const box = (boxNum: number) => ({ id: `b${boxNum}`, boxNum }) as DispatchBox;

describe('dispatch boxes', () => {
  it.each([
    [[], 1],
    [[box(1), box(2), box(3)], 4],
    [[box(1), box(3)], 4], // box 2 deleted: the count + 1 would repeat number 3
  ])('the next number after %j is %i', (boxes, next) => {
    expect(nextBoxNumber(boxes)).toBe(next);
  });
  it('takes the next free number when the field is cleared or 0, and leaves empty measures out', () => {
    expect(boxBody({ boxNum: '', length: '40', weight: '' }, [box(1), box(3)])).toEqual({
      boxNum: 4,
      length: 40,
      unit: 'cm',
      wunit: 'kg',
      cases: [],
    });
    expect(boxBody({ boxNum: '0' }, []).boxNum).toBe(1);
    expect(boxBody({ boxNum: '7' }, []).boxNum).toBe(7);
  });
});

describe('dispatch logistics', () => {
  it.each([
    [['2.5', '10', ''], 25],
    [['abc', '10', '3'], 3],
    [['', '', ''], 0],
  ])('total of %j is %d', ([price, weight, other], total) => {
    expect(logisticsTotal(price, weight, other)).toBe(total);
  });
  it('sends the weight type and amounts as numbers, empty amounts left out', () => {
    const values = { ...transForm(null), singlePrice: '2.5', otherFee: '', wtype: 'x', orderNum: ' T1 ' };
    expect(transBody(values)).toEqual({
      wtype: 0,
      wunit: 'kg',
      singlePrice: 2.5,
      orderNum: 'T1',
      companyId: '',
      channelId: '',
      transTypeId: '',
      remark: '',
    });
  });
  it('sends entries with numeric amounts and the fields it was given', () => {
    expect(entriesBody([{ key: 'k', id: 'e1', sellerSku: 'A', amount: 'abc', extra: 1 }])).toEqual([
      { id: 'e1', sellerSku: 'A', amount: 0, extra: 1 },
    ]);
  });
});
