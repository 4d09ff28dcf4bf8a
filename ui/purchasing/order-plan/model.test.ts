import { describe, expect, it } from 'vitest';
import { itemBody, keptEntries } from './model';

describe('stocking plan writes', () => {
  it.each(['abc', '0', '-2', '', ' '])(
    'refuses the plan item quantity %j instead of saving 0',
    (quantity) => {
      expect(itemBody({ sku: 'A1', warehouseId: 'w', quantity }, 0)).toBeUndefined();
    },
  );

  it('sends a typed quantity as a number with the tab kind', () => {
    expect(itemBody({ sku: ' A1 ', warehouseId: 'w', quantity: '2.5' }, 1)).toEqual({
      sku: 'A1',
      warehouseId: 'w',
      quantity: 2.5,
      ftype: 1,
    });
  });

  it('keeps the form lines with a SKU and a quantity above 0', () => {
    expect(
      keptEntries([
        { sku: ' S1 ', quantity: '3' },
        { sku: 'S2', quantity: '0' },
        { sku: '', quantity: '4' },
        { sku: 'S3', quantity: 'x' },
      ]),
    ).toEqual([{ sku: 'S1', quantity: 3 }]);
  });
});
