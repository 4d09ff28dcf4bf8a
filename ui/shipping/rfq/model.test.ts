import { describe, expect, it } from 'vitest';
import {
  canAccept,
  canClose,
  canDeleteOrder,
  isOpen,
  quoteEntry,
  shipmentBody,
  shipmentForm,
  type BoxLine,
  type ItemLine,
  type RfqOrder,
} from './model';

const box = (over: Partial<BoxLine>): BoxLine => ({
  boxNo: '',
  length: '',
  width: '',
  height: '',
  weight: '',
  qty: '',
  ...over,
});
const item = (over: Partial<ItemLine>): ItemLine => ({ sku: '', name: '', quantity: '', ...over });

describe('the shipment body', () => {
  it('keeps box rows with a length, a weight or a number, and item rows with a SKU or a name', () => {
    const body = shipmentBody(
      { name: '  美西补货 ', shipmentNo: '', weight: '12.5', volume: '' },
      [
        box({ width: '40', height: '30' }), // only width and height: dropped
        box({ length: '60', qty: '' }),
        box({ weight: '20', qty: '0' }),
        box({ boxNo: ' B-3 ', qty: '4' }),
      ],
      [item({ quantity: '5' }), item({ sku: 'VM-1', quantity: '' }), item({ name: '榨汁杯', quantity: '3' })],
    );
    expect(body).toEqual({
      isFar: false,
      name: '美西补货',
      weight: 12.5,
      boxes: [
        { length: 60, qty: 1 },
        { weight: 20, qty: 1 },
        { boxNo: 'B-3', qty: 4 },
      ],
      items: [
        { sku: 'VM-1', name: '', quantity: 0 },
        { sku: '', name: '榨汁杯', quantity: 3 },
      ],
    });
  });

  it('fills the dialog from a stored shipment and sends it back unchanged', () => {
    const stored = {
      shipmentNo: 'RS-1',
      name: 'N',
      isFar: true,
      weight: 10,
      boxes: [{ boxNo: 'A', length: 50, width: 40, height: 30, weight: 9.5, qty: 2 }],
      items: [{ sku: 'VM-1', name: '杯', quantity: 7 }],
    };
    const { values, boxes, items } = shipmentForm(stored);
    expect(shipmentBody(values, boxes, items)).toEqual(stored);
  });
});

describe('what a batch offers', () => {
  const quotes = (confirmed: boolean) => [
    { id: 'q1', supplierName: 'A', confirm: confirmed },
    { id: 'q2', supplierName: 'B', confirm: false },
  ];
  const order = (status: number, confirmed = false): RfqOrder => ({
    id: 'o',
    orderNo: 'RB-1',
    status,
    quotations: quotes(confirmed),
  });

  it.each([
    // status, a quote accepted, accept offered on q2, close, delete, broadcast / revoke / quote entry
    [1, false, true, true, true, true],
    [2, false, true, true, true, true],
    [3, true, false, false, false, true],
    [4, false, false, false, true, false],
  ])('status %i (accepted: %s)', (status, accepted, accept, close, remove, open) => {
    const o = order(status, accepted);
    expect(canAccept(o, o.quotations![1])).toBe(accept);
    expect(canClose(o)).toBe(close);
    expect(canDeleteOrder(o)).toBe(remove);
    expect(isOpen(o)).toBe(open);
  });

  it('offers no acceptance once any quote of the batch is accepted, whatever the status says', () => {
    const o = order(2, true);
    expect(canAccept(o, o.quotations![0])).toBe(false);
    expect(canAccept(o, o.quotations![1])).toBe(false);
  });
});

describe('a quote entered on a supplier’s behalf', () => {
  it('sends trimmed texts and the numbers filled, the total as typed', () => {
    expect(
      quoteEntry({
        supplierChannel: ' 海运 ',
        unitPrice: '6.5',
        tax: '',
        shipFee: '100',
        totalFee: '999',
        remark: ' ',
      }),
    ).toEqual({ supplierChannel: '海运', unitPrice: 6.5, shipFee: 100, totalFee: 999 });
  });
});
