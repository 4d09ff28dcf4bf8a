import { describe, expect, it } from 'vitest';
import { itemsOf, templateBody } from './model';

describe('plan template saves', () => {
  it('keeps items with a product, a quantity or sub-entries, and drops empty ones', () => {
    const items = [
      {
        materialId: '',
        planAmount: '',
        itemPrice: '',
        subs: [{ sku: 'A', marketplaceId: 'US', needShip: 'x' }],
      },
      { materialId: '', planAmount: '', itemPrice: '3', subs: [] },
      { materialId: 'm-1', planAmount: '5', itemPrice: '', subs: [] },
    ];
    expect(templateBody('T', '', items).items).toEqual([
      { subs: [{ sku: 'A', marketplaceId: 'US', needShip: 0 }] },
      { materialId: 'm-1', planAmount: 5, subs: [] },
    ]);
  });

  it('sends back invAmount and orderPrice unchanged, prices as numbers; an edit clears a remark with null', () => {
    const items = itemsOf({
      items: [{ materialId: 'm', planAmount: 2, itemPrice: '12.50', invAmount: 7, orderPrice: '9.5' }],
    });
    expect(templateBody('T', ' ', items, true)).toEqual({
      name: 'T',
      remark: null,
      items: [{ materialId: 'm', planAmount: 2, itemPrice: 12.5, invAmount: 7, orderPrice: 9.5, subs: [] }],
    });
  });
});
