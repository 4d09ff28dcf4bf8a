import { describe, expect, it } from 'vitest';
import {
  emptyHeader,
  emptyRow,
  headerFromOrder,
  planSave,
  rowsFromOrder,
  rowSubtotal,
  totals,
  type EditorRow,
} from './model';

const row = (patch: Partial<EditorRow>): EditorRow => ({ ...emptyRow(), ...patch });
const header = { ...emptyHeader(), supplierId: 'sup-1' };

describe('amounts', () => {
  it('reads quantity as an integer and a bad price as 0', () => {
    const rows = [
      row({ skuId: 'a', quantity: '1.9', unitPrice: '2.5' }),
      row({ skuId: 'b', quantity: '3', unitPrice: 'abc' }),
      row({}),
    ];
    expect(rows.map(rowSubtotal)).toEqual([2.5, 0, 0]);
    expect(totals(rows)).toEqual({ qty: 1 + 3 + 1, amount: 2.5 });
  });
});

describe('loading an order', () => {
  it('keeps the date as sent and falls back for missing values', () => {
    const po = {
      id: 'po-1',
      orderNumber: 'ALT',
      expectedDeliveryDate: '2024-03-01T00:00:00+08:00',
      items: [{ id: 'l1', skuId: 'm-1' }],
    };
    expect(headerFromOrder(po)).toMatchObject({
      poNumber: 'ALT',
      currencyCode: 'CNY',
      expectedDeliveryDate: '2024-03-01',
      status: 'draft',
    });
    expect(rowsFromOrder(po)).toMatchObject([
      { lineId: 'l1', skuLabel: 'm-1', quantity: '1', unitPrice: '0' },
    ]);
    expect(rowsFromOrder({ id: 'po-2' })).toHaveLength(1);
  });
});

describe('saving', () => {
  it('creates with valid rows only, optional fields left out', () => {
    const plan = planSave('create', { ...header, notes: ' n ' }, [
      row({ skuId: 'm-1', productCode: 'VM-1', quantity: '2.7', unitPrice: '1.25', supplierSkuId: 'ssr-1' }),
      row({ skuId: 'm-2', quantity: '0' }),
      row({ quantity: '5' }),
    ]);
    expect(plan).toEqual({
      create: {
        supplierId: 'sup-1',
        currencyCode: 'CNY',
        notes: 'n',
        items: [
          {
            skuId: 'm-1',
            productCode: 'VM-1',
            supplierSkuId: 'ssr-1',
            quantity: 2,
            unitPrice: 1.25,
            currency: 'CNY',
          },
        ],
      },
    });
  });

  it.each([
    ['create', { ...emptyHeader() }, [row({ skuId: 'm', quantity: '1' })], { error: 'pickSupplier' }],
    ['create', header, [row({ skuId: 'm', quantity: '0' })], { error: 'pickValidLine' }],
    // an existing line that can't be saved stops the whole save, before anything is sent
    [
      'edit',
      header,
      [
        row({ lineId: 'l1', skuId: 'm', skuLabel: 'VM-1', quantity: '3' }),
        row({ lineId: 'l2', skuId: 'n', skuLabel: 'VM-2', quantity: '0' }),
      ],
      { error: 'lineQty', sku: 'VM-2' },
    ],
    ['edit', header, [row({ lineId: 'l1', skuId: 'm', quantity: 'abc' })], { error: 'lineQty', sku: 'm' }],
    [
      'edit',
      header,
      [row({ lineId: 'l1', skuId: 'm', quantity: '1' }), row({ skuId: 'x', skuLabel: 'NEW' })],
      { error: 'newLine', sku: 'NEW' },
    ],
    ['edit', header, [row({})], { error: 'pickValidLine' }],
  ] as const)('%s refuses (%#)', (mode, h, rows, expected) => {
    expect(planSave(mode, h, rows)).toEqual(expected);
  });

  it('edit mode patches every existing line in screen order', () => {
    const plan = planSave('edit', header, [
      row({ lineId: 'l2', skuId: 'b', quantity: '4', unitPrice: '1.5', remark: ' r ' }),
      row({ lineId: 'l1', skuId: 'a', quantity: '1', unitPrice: 'x', supplierSkuId: 'ssr-9' }),
    ]);
    expect(plan).toEqual({
      updates: [
        { lineId: 'l2', sku: 'b', body: { quantity: 4, unitPrice: 1.5, remark: 'r' } },
        { lineId: 'l1', sku: 'a', body: { quantity: 1, unitPrice: 0, remark: undefined } },
      ],
    });
  });
});
