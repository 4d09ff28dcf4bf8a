import { describe, expect, it } from 'vitest';
import {
  allocatedOf,
  allocationTone,
  createBody,
  initialAllocations,
  withAllocation,
  withoutAllocation,
  type DraftItem,
} from './model';

const item = (patch: Partial<DraftItem>): DraftItem => ({
  skuId: 'm-1',
  quantity: '1',
  unitPrice: '0',
  warehouseId: '',
  ...patch,
});
const plan = { planName: '  Q1  ', currency: 'USD', expectedDeliveryDate: '', notes: ' ' };

describe('creating a purchase plan', () => {
  it('keeps items with a product and a quantity above 0, and sends a cleared price as absent', () => {
    const body = createBody(plan, [
      item({ quantity: '2.5', unitPrice: '' }),
      item({ skuId: 'm-2', quantity: '0' }),
      item({ skuId: 'm-3', quantity: 'abc' }),
      item({ skuId: '', quantity: '3' }),
      item({ skuId: 'm-4', quantity: '4', unitPrice: '0' }),
    ]);
    expect(body).toEqual({
      planName: 'Q1',
      currency: 'USD',
      items: [
        { skuId: 'm-1', totalQty: 2.5 },
        { skuId: 'm-4', totalQty: 4, unitPrice: 0 },
      ],
    });
  });

  it('allocates only the kept items that name a warehouse', () => {
    expect(initialAllocations([item({}), item({ skuId: 'm-2', quantity: '0', warehouseId: 'w' })])).toEqual(
      [],
    );
    expect(initialAllocations([item({ warehouseId: 'w', quantity: '5' })])).toEqual([
      { warehouseId: 'w', skuId: 'm-1', qty: 5 },
    ]);
  });
});

describe('warehouse allocation', () => {
  const all = [
    { id: 'a', warehouseId: 'w', skuId: 'm-1', qty: 60 },
    { id: 'b', warehouseId: 'w', skuId: 'm-1', qty: 40, notes: 'n' },
  ];
  it.each([
    [all, 100, 'success'],
    [all.slice(0, 1), 60, 'warning'],
  ] as const)(
    'sums the allocations of the item and colours the chip by the planned quantity',
    (list, sum, tone) => {
      const planned = { skuId: 'm-1', totalQty: 100 };
      expect(allocatedOf(planned, list)).toBe(sum);
      expect(allocationTone(planned, list)).toBe(tone);
    },
  );

  it('adds without merging and deletes only the chosen one of two equal allocations', () => {
    expect(withAllocation(all, { warehouseId: 'w', skuId: 'm-1', qty: 60 })).toHaveLength(3);
    expect(withoutAllocation([...all, { ...all[0], id: 'c' }], 'a')).toEqual([
      { warehouseId: 'w', skuId: 'm-1', qty: 40, notes: 'n' },
      { warehouseId: 'w', skuId: 'm-1', qty: 60 },
    ]);
  });
});
