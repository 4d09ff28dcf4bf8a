import { describe, expect, it } from 'vitest';
import { shopsOf, total, type FbaSnapshot } from './model';

const row = (over: Partial<FbaSnapshot>): FbaSnapshot => ({
  id: 'r',
  shop_id: 'shop-us-0001',
  fulfillable: 1,
  reserved: 1,
  unfulfillable: 0,
  inbound_working: 1,
  inbound_shipped: 1,
  inbound_receiving: 1,
  ...over,
});

describe('FBA snapshot totals and shops', () => {
  it('a missing figure makes only its own total unknown', () => {
    const rows = [row({ fulfillable: 120, reserved: 4 }), row({ fulfillable: 36, reserved: null })];
    expect(total(rows, 'fulfillable')).toBe(156);
    expect(total(rows, 'reserved')).toBeNull();
    expect(total(rows, 'inbound_working', 'inbound_shipped', 'inbound_receiving')).toBe(6);
    expect(total([], 'fulfillable')).toBeNull();
  });

  it('lists each shop once, in order of first appearance, by name or the id start', () => {
    const rows = [
      row({ shop_id: 'shop-eu-0001', shopName: '欧洲站' }),
      row({ shop_id: 'shop-jp-0001-long' }),
      row({ shop_id: 'shop-eu-0001', shopName: '欧洲站' }),
    ];
    expect(shopsOf(rows)).toEqual([
      { value: 'shop-eu-0001', label: '欧洲站' },
      { value: 'shop-jp-0001-long', label: 'shop-jp-' },
    ]);
  });
});
