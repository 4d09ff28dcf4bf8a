import { describe, expect, it } from 'vitest';
import { changeCreate, consumableCreate, financeCreate, preprocessCreate, preprocessResult } from './model';

const body = (c: { ok: boolean; body?: unknown; refusal?: { key: string } }) =>
  c.ok ? c.body : c.refusal?.key;

describe('preprocess orders', () => {
  it.each([
    ['95 of 100', 100, '95', { passQty: 95, failQty: 5, reworkQty: 0 }],
    ['all of 100', 100, '100', { passQty: 100, failQty: 0, reworkQty: 0 }],
    ['empty counts 0', 100, '', { passQty: 0, failQty: 100, reworkQty: 0 }],
    ['120 of 100 is refused', 100, '120', 'preprocess.passQtyInvalid'],
    ['a negative count is refused', 100, '-1', 'preprocess.passQtyInvalid'],
    ['a fraction is refused', 100, '2.5', 'preprocess.passQtyInvalid'],
    ['text is refused', 100, 'abc', 'preprocess.passQtyInvalid'],
  ])('result: %s', (_, quantity, passed, expected) => {
    expect(body(preprocessResult(quantity, { passedQty: passed }))).toEqual(expected);
  });

  it('sends the result remark with the result', () => {
    expect(body(preprocessResult(10, { passedQty: '9', resultRemark: ' 1 件破损 ' }))).toEqual({
      passQty: 9,
      failQty: 1,
      reworkQty: 0,
      remark: '1 件破损',
    });
  });

  it.each([
    ['remark and product', { remark: ' 先检 ', skuId: 'm-1' }, '先检 | sku:m-1'],
    ['product only', { remark: '  ', skuId: 'm-1' }, 'sku:m-1'],
  ])('create notes: %s', (_, extra, notes) => {
    const c = preprocessCreate({ preprocessType: 'qc', warehouseId: 'wh', quantity: '5', ...extra });
    expect(body(c)).toEqual({ preprocessKind: 'qc', warehouseId: 'wh', totalSkus: 5, notes });
  });

  it.each([
    [{ warehouseId: 'wh', quantity: '1' }, 'preprocess.selectSku'],
    [{ skuId: 'm', quantity: '1' }, 'preprocess.selectWarehouse'],
    [{ skuId: 'm', warehouseId: 'wh', quantity: '0' }, 'preprocess.qtyMustPositive'],
  ])('create refuses %o before any request', (values, key) => {
    expect(body(preprocessCreate(values))).toBe(key);
  });
});

describe('change orders', () => {
  it.each([
    ['quantity', 'qty'],
    ['cancel_line', 'cancel'],
    ['add_line', 'add_line'],
  ])('%s is sent as %s', (type, kind) => {
    expect(body(changeCreate({ poId: ' PO-1 ', changeType: type, afterValue: '5' }))).toEqual({
      poId: 'PO-1',
      changeKind: kind,
      afterData: { value: '5' },
    });
  });

  it('has no kind for "other", so it is refused', () => {
    expect(body(changeCreate({ poId: 'PO-1', changeType: 'other' }))).toBe('change.typeRequired');
  });
});

describe('finance and consumables', () => {
  it('refuses an amount of 0', () => {
    expect(body(financeCreate({ amount: '0' }))).toBe('finance.amountMustPositive');
  });

  it('keeps lines with a consumable and a quantity above 0; an empty price is 0', () => {
    const c = consumableCreate({
      supplierId: 's',
      items: [
        { consumableId: 'c1', quantity: '0.5', unitPrice: '', remark: ' r ' },
        { consumableId: 'c2', quantity: '0', unitPrice: '1', remark: '' },
        { consumableId: '', quantity: '3', unitPrice: '1', remark: '' },
      ],
    });
    expect(body(c)).toEqual({
      supplierId: 's',
      items: [{ consumableId: 'c1', quantity: 0.5, unitPrice: 0, remark: 'r' }],
    });
    expect(body(consumableCreate({ supplierId: 's', items: [] }))).toBe('consumablePurchase.atLeastOneItem');
  });
});
