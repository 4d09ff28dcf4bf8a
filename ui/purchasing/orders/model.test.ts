import { describe, expect, it } from 'vitest';
import type { PurchaseOrder } from '../types';
import type { TFunction } from 'i18next';
import { rowActionsFor } from '../../shell/blocks';
import { purchaseOrderActions } from './actions';
import { emptyQuickForm, etaText, filterOrders, quickCreateBody, receiveEntries } from './model';

const declared = purchaseOrderActions(
  ((_key: string, fallback: string) => fallback) as unknown as TFunction<'vezade-purchase'>,
  {
    receive: () => {},
    edit: () => {},
    pay: () => {},
    detail: () => {},
    share: () => {},
  },
);
const rowActions = (status: string) =>
  rowActionsFor(declared, { id: 'x', poStatus: status }).map((a) => a.key);

describe('row actions by status', () => {
  it.each([
    ['draft', ['submit', 'cancel', 'detail', 'edit', 'share']],
    ['pending', ['approve', 'reject', 'pay', 'cancel', 'detail', 'edit', 'share']],
    ['approved', ['send', 'pay', 'cancel', 'detail', 'share']],
    ['sent', ['receive', 'pay', 'cancel', 'detail', 'share']],
    ['partial', ['receive', 'pay', 'cancel', 'detail', 'share']],
    ['received', ['close', 'pay', 'cancel', 'detail', 'share']],
    ['closed', ['pay', 'detail', 'share']],
    ['cancelled', ['detail', 'share']],
    ['on_hold', ['pay', 'cancel', 'detail', 'share']],
  ])('%s offers %j', (status, actions) => {
    expect(rowActions(status)).toEqual(actions);
  });
});

const orders: PurchaseOrder[] = [
  {
    id: 'a',
    poNumber: 'PO-100',
    paymentStatus: 'paid',
    items: [{ skuId: 'm-1', productCode: 'VM-1' }],
    logisticsNo: 'SF123',
  },
  {
    id: 'b',
    orderNumber: 'ALT-200',
    items: [{ skuCode: 'VK-77' }, { productCode: 'VC-9' }],
    trackingNo: 'YT999',
  },
  { id: 'c', poNumber: 'PO-300', paymentStatus: 'partial' },
  { id: 'd', poNumber: 'PO-400', paymentStatus: 'unpaid', items: [{ skuId: 'm-2', productCode: 'vk-77' }] },
];
const ids = (rows: PurchaseOrder[]) => rows.map((r) => r.id);

describe('client-side filters', () => {
  it.each([
    ['', ['a', 'b', 'c', 'd']],
    ['unpaid', ['b', 'd']], // an absent payment status counts as unpaid
    ['partial', ['c']],
    ['overpaid', []],
  ] as const)('payment %j keeps %j', (pay, expected) => {
    expect(ids(filterOrders(orders, pay, 'number', ''))).toEqual(expected);
  });

  it.each([
    ['number', 'po-1', ['a']],
    ['number', 'alt', ['b']],
    // SKU search looks at the skuId, skuCode and productCode of every line (users type SKU codes);
    // orders without lines never match
    ['sku', 'vk-77', ['b', 'd']],
    ['sku', 'M-', ['a', 'd']],
    ['sku', 'VC-9', ['b']],
    ['sku', 'vm-1', ['a']],
    ['logistics', 'sf1', ['a']],
    ['logistics', 'yt', ['b']],
    ['number', '   ', ['a', 'b', 'c', 'd']],
  ] as const)('%s search %j finds %j', (dim, text, expected) => {
    expect(ids(filterOrders(orders, '', dim, text))).toEqual(expected);
  });

  it('applies the payment filter before the search', () => {
    expect(ids(filterOrders(orders, 'unpaid', 'sku', 'vk-77'))).toEqual(['b', 'd']);
    expect(ids(filterOrders(orders, 'paid', 'sku', 'vk-77'))).toEqual([]);
  });
});

describe('ETA column', () => {
  it('shows the first ten characters as sent, whatever the offset', () => {
    expect(etaText({ id: 'x', expectedDeliveryDate: '2024-03-01T00:00:00+08:00' })).toBe('2024-03-01');
    expect(etaText({ id: 'x' })).toBe('-');
  });
});

describe('quick create', () => {
  const form = (items: [string, string, string][]) => ({
    ...emptyQuickForm(),
    supplierId: 'sup-1',
    items: items.map(([skuId, quantity, unitPrice]) => ({ skuId, quantity, unitPrice, remark: '' })),
  });

  it('drops lines with 0, negative or non-numeric quantity; truncates decimals; empty price is 0', () => {
    const result = quickCreateBody(
      form([
        ['A', '0', '1'],
        ['B', '-3', '1'],
        ['C', 'abc', '1'],
        ['D', '2.7', ''],
        [' E ', '5', 'x'],
        ['', '9', '1'],
      ]),
    );
    expect(result).toEqual({
      body: {
        supplierId: 'sup-1',
        currencyCode: 'CNY',
        items: [
          { skuId: 'D', quantity: 2, unitPrice: 0 },
          { skuId: 'E', quantity: 5, unitPrice: 0 },
        ],
      },
    });
  });

  it.each([
    [
      { ...emptyQuickForm(), items: [{ skuId: 'A', quantity: '1', unitPrice: '1', remark: '' }] },
      'pickSupplier',
    ],
    [form([['A', '0', '1']]), 'pickSku'],
  ])('refuses before sending (%#)', (f, error) => {
    expect(quickCreateBody(f)).toEqual({ error });
  });

  it('sends trimmed optional header fields only when given', () => {
    const result = quickCreateBody({
      ...form([['A', '1', '2.5']]),
      poNumber: ' PO-9 ',
      notes: '  ',
      expectedDeliveryDate: '2026-01-02',
    });
    expect(result).toMatchObject({ body: { poNumber: 'PO-9', expectedDeliveryDate: '2026-01-02' } });
    expect('body' in result && 'notes' in result.body && result.body.notes !== undefined).toBe(false);
  });
});

describe('receive entries', () => {
  it('keeps lines above 0 and leaves out an empty warehouse', () => {
    const lines = [{ id: 'l1' }, { id: 'l2' }, { id: 'l3' }];
    expect(
      receiveEntries(lines, {
        l1: { qty: '3', warehouseId: 'wh-1' },
        l2: { qty: '0', warehouseId: 'wh-1' },
        l3: { qty: '1.5', warehouseId: '' },
      }),
    ).toEqual([
      { itemId: 'l1', receivedQty: 3, warehouseId: 'wh-1' },
      { itemId: 'l3', receivedQty: 1.5, warehouseId: undefined },
    ]);
    expect(receiveEntries(lines, { l1: { qty: 'x', warehouseId: '' } })).toEqual([]);
  });
});
