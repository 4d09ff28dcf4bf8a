import { describe, expect, it } from 'vitest';
import { maskSecret } from './thirdparty';
import { batchBody } from './ThirdpartyStockPage';

describe('secrets on the credentials list', () => {
  it.each([
    ['k5t-a1b2c3d4e5f6g7h8', '••••g7h8'],
    ['••••g7h8', '••••g7h8'], // already masked by the service: the same
    ['abc', '••••'], // a short one shows nothing of itself
    ['', '-'],
    [undefined, '-'],
  ])('shows %s as %s', (token, shown) => {
    expect(maskSecret(token)).toBe(shown);
  });
});

describe('overseas batch body', () => {
  it('sends quantity 1 for 0 or empty, and the expiry date when given', () => {
    expect(batchBody({ batchNo: 'B1', skuCode: 'S', quantity: '0', expiryDate: '2029-03-01' })).toEqual({
      batchNo: 'B1',
      skuCode: 'S',
      quantity: 1,
      expiryDate: '2029-03-01',
    });
    expect(batchBody({ batchNo: 'B1', skuCode: 'S', quantity: '' })).toMatchObject({ quantity: 1 });
  });
  it('refuses a missing batch or SKU and a fractional quantity', () => {
    expect(batchBody({ batchNo: ' ', skuCode: 'S', quantity: '1' })).toBe('missing');
    expect(batchBody({ batchNo: 'B', skuCode: 'S', quantity: '1.5' })).toBe('quantity');
  });
});
