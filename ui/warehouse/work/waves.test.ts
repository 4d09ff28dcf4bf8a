import { describe, expect, it } from 'vitest';
import { LINE_STEPS, canAdvance, waveItemsBody } from './waves';

describe('waves', () => {
  it.each([
    ['', 1],
    ['0', 1],
    ['3', 3],
  ])('a quantity of "%s" creates a line of %d', (quantity, expected) => {
    expect(waveItemsBody({ warehouseId: ' wh-1 ', skuId: 'm-1', quantity })).toEqual({
      warehouseId: 'wh-1',
      items: [{ skuId: 'm-1', quantity: expected }],
    });
  });

  it('refuses a missing warehouse or SKU and a negative quantity', () => {
    expect(waveItemsBody({ warehouseId: '', skuId: 'm-1' })).toBe('missing');
    expect(waveItemsBody({ warehouseId: 'wh-1', skuId: 'm-1', quantity: '-2' })).toBe('negative');
  });

  it('offers no step for a shipped line and no advance for a draft or completed wave', () => {
    expect(LINE_STEPS.shipped[2]).toBeNull();
    expect(LINE_STEPS.pending[2]?.action).toBe('pick');
    expect([canAdvance('draft'), canAdvance('completed'), canAdvance('shipping')]).toEqual([
      false,
      false,
      true,
    ]);
  });
});
