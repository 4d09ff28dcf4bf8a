import { describe, expect, it } from 'vitest';
import { allocationBody } from './fba-inbound/LandedCostPage';
import { costItemsBody, goodsItemsBody, newCostLine, newGoodsLine } from './freight/freight';

describe('landed cost allocation body', () => {
  const filled = { shipmentId: ' fis-001 ', freight: '100', customs: '0', misc: '2.5' };
  it('sends the typed numbers and the trimmed shipment', () => {
    expect(allocationBody(filled)).toEqual({
      body: { shipmentId: 'fis-001', freight: 100, customs: 0, misc: 2.5 },
    });
  });
  it.each([
    ['an empty shipment', { ...filled, shipmentId: '  ' }, 'shipment'],
    ['an empty amount', { ...filled, customs: '' }, 'amount'],
    ['a word', { ...filled, misc: 'abc' }, 'amount'],
    ['a negative amount', { ...filled, freight: '-1' }, 'amount'],
  ])('refuses %s instead of sending a zero cost', (_, values, reason) => {
    expect(allocationBody(values)).toEqual({ refused: reason });
  });
});

describe('freight line bodies', () => {
  it('sends empty numbers of goods lines as 0 and leaves out empty texts', () => {
    const line = { ...newGoodsLine(), sku: ' A ', quantity: '', weightKg: '1.5' };
    expect(goodsItemsBody([line])).toEqual({
      items: [{ sku: 'A', quantity: 0, weightKg: 1.5, volumeM3: 0 }],
    });
  });
  it('names the first line whose number is not a number of 0 or more', () => {
    expect(goodsItemsBody([newGoodsLine(), { ...newGoodsLine(), volumeM3: 'x' }])).toEqual({ badLine: 2 });
    expect(costItemsBody([{ ...newCostLine(), amount: '-3' }])).toEqual({ badLine: 1 });
  });
  it('keeps the cost type and the filled vendor', () => {
    expect(
      costItemsBody([{ ...newCostLine(), costType: 'customs', amount: '12', vendor: '清关行' }]),
    ).toEqual({
      items: [{ costType: 'customs', amount: 12, vendor: '清关行' }],
    });
  });
});
