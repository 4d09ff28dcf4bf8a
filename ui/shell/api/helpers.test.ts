import { describe, expect, it } from 'vitest';
import { readList, readPage } from './lists';
import { apiPath, buildQuery, joinPath, withQuery } from './query';
import { ApiError, failureText } from './errors';
import { defineRequests, operationPath, operationRequest } from './operations';

describe('readList', () => {
  it.each([
    ['a bare array', [1, 2], [1, 2]],
    ['rows', { rows: [1], data: [9], total: 1 }, [1]],
    ['data', { data: [3] }, [3]],
    ['rows that are not a list fall through to data', { rows: null, data: [4] }, [4]],
    ['an object without items', { total: 0 }, []],
    ['nothing', undefined, []],
    ['a string', 'oops', []],
  ])('%s', (_name, answer, expected) => {
    expect(readList(answer)).toEqual(expected);
  });
});

describe('readPage', () => {
  const sent = { page: 3, pageSize: 20 };
  it.each([
    [
      'echoed paging',
      { rows: ['a'], total: 41, page: 2, pageSize: 10 },
      { rows: ['a'], total: 41, page: 2, pageSize: 10 },
    ],
    [
      'no echo falls back to what was sent',
      { rows: ['a', 'b'], total: 50 },
      { rows: ['a', 'b'], total: 50, ...sent },
    ],
    ['missing total counts the rows', { rows: ['a', 'b'] }, { rows: ['a', 'b'], total: 2, ...sent }],
    ['numeric text total', { rows: [], total: '7' }, { rows: [], total: 7, ...sent }],
    ['a bare array', ['x'], { rows: ['x'], total: 1, ...sent }],
  ])('%s', (_name, answer, expected) => {
    expect(readPage(answer, sent)).toEqual(expected);
  });
});

describe('query building', () => {
  it('leaves out empty filters and encodes keys and values', () => {
    expect(
      buildQuery({
        page: 1,
        pageSize: 20,
        q: 'a&b=c d',
        status: '',
        warehouseId: null,
        tag: undefined,
        on: false,
      }),
    ).toBe('?page=1&pageSize=20&q=a%26b%3Dc+d&on=false');
  });

  it('repeats list values and answers nothing for an all-empty filter', () => {
    expect(buildQuery({ id: ['1', '', '2'] })).toBe('?id=1&id=2');
    expect(buildQuery({ q: '' })).toBe('');
    expect(buildQuery(undefined)).toBe('');
  });

  it('appends to a path that already has a query', () => {
    expect(withQuery('/notifications/clear?onlyRead=true', { x: 1 })).toBe(
      '/notifications/clear?onlyRead=true&x=1',
    );
    expect(withQuery('/vezade/items', { q: '' })).toBe('/vezade/items');
  });
});

describe('path building', () => {
  it('encodes every value put into a path', () => {
    expect(apiPath`/vezade/purchase-orders/${'a/b?c#d'}/approve`).toBe(
      '/vezade/purchase-orders/a%2Fb%3Fc%23d/approve',
    );
    expect(joinPath('/vezade/items/', 'x y', 42)).toBe('/vezade/items/x%20y/42');
  });

  it.each(['', '.', '..'])('refuses the segment %j, which would address another endpoint', (id) => {
    expect(() => apiPath`/vezade/items/${id}`).toThrow('invalid path segment');
    expect(() => joinPath('/vezade/items', id)).toThrow('invalid path segment');
  });
});

describe('failure texts', () => {
  it.each([
    ['{"message":"名称已存在"}', 'Bad Request', '400 名称已存在'],
    ['{"msg":"busy"}', '', '400 busy'],
    ['{"code":7}', 'Bad Request', '400 Bad Request'],
    ['<html><body>proxy</body></html>', 'Bad Request', '400 Bad Request'],
    ['x'.repeat(500), '', '400'],
    ['plain words', '', '400 plain words'],
  ])('answer %j (%j) reads %j, never the path', (body, statusText, text) => {
    const error = new ApiError(400, '/vezade/suppliers/sup-1', body, statusText, parseJsonOrNothing(body));
    expect(error.message).toBe(text);
    expect(failureText('Update failed', error)).toBe(`Update failed: ${text}`);
  });
});

function parseJsonOrNothing(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

describe('request tables', () => {
  const table = defineRequests({
    item: { method: 'GET', path: '/vezade/items/{id}' },
    list: { method: 'GET', path: '/vezade/items' },
    approve: { method: 'POST', path: '/vezade/items/{id}/approve' },
    remove: { method: 'DELETE', path: '/vezade/items/{id}' },
  });

  it('fills each path segment encoded, refuses missing and dot segments', () => {
    expect(operationPath(table.item, { id: 'a/b c' })).toBe('/vezade/items/a%2Fb%20c');
    expect(() => operationPath(table.item, {})).toThrow(/missing path parameter id/);
    expect(() => operationPath(table.item, { id: '..' })).toThrow(/invalid path segment/);
  });

  it.each([
    [
      'list',
      undefined,
      { status: 'open' },
      { method: 'GET', path: '/vezade/items', query: { status: 'open' } },
    ],
    ['approve', { id: 7 }, undefined, { method: 'POST', path: '/vezade/items/7/approve', body: {} }],
    [
      'approve',
      { id: 7 },
      { note: 'ok' },
      { method: 'POST', path: '/vezade/items/7/approve', body: { note: 'ok' } },
    ],
    ['remove', { id: 'x' }, undefined, { method: 'DELETE', path: '/vezade/items/x' }],
  ] as const)('%s %j %j → %j', (name, params, data, request) => {
    expect(operationRequest(table[name], params, data)).toEqual(request);
  });
});
