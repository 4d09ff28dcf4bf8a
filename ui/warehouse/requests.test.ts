import { describe, expect, it } from 'vitest';
import { operationPath, warehouseRequest, warehouseRequests } from './requests';
import { typeBody } from './types/typeBody';

describe('warehouse request table', () => {
  it('fills path segments, encoding each as one segment, and refuses a missing one', () => {
    expect(operationPath(warehouseRequests.shelfPick, { warehouseId: 'wh/1 a' })).toBe(
      '/vezade/warehouse/shelves/by-warehouse/wh%2F1%20a',
    );
    expect(() => operationPath(warehouseRequests.warehouseUpdate, {})).toThrow(/missing path parameter id/);
  });

  it('sends GET data as the query and other data as the body', () => {
    expect(warehouseRequest('addressList', undefined, { warehouseId: 'wh-1' })).toEqual({
      method: 'GET',
      path: '/vezade/warehouse/addresses',
      query: { warehouseId: 'wh-1' },
    });
    expect(warehouseRequest('warehouseSetDefault', { id: 'wh-1' })).toEqual({
      method: 'POST',
      path: '/vezade/warehouse/wh-1/set-default',
      body: {},
    });
  });
});

describe('warehouse type body', () => {
  it.each([
    ['7', 7],
    [' 12 ', 12],
    ['', 0],
    ['abc', 0],
    [undefined, 0],
    ['-3.5', -3.5],
  ])('sort order %j is sent as %j', (typed, sent) => {
    expect(typeBody({ typeCode: ' A ', typeName: 'B', sortOrder: typed }).sortOrder).toBe(sent);
  });

  it('trims the texts and leaves an empty description out', () => {
    expect(typeBody({ typeCode: ' LOC ', typeName: ' 自营 ', description: '  ' })).toEqual({
      typeCode: 'LOC',
      typeName: '自营',
      sortOrder: 0,
    });
  });
});
