import { describe, expect, it } from 'vitest';
import {
  EMPTY_FILTERS,
  listBody,
  narrowPage,
  pageCount,
  splitLocalSkus,
  toggleGroup,
  groupState,
  writeBody,
  formOf,
  webAddress,
  consumablesOf,
} from './rules';
import type { Material, TagNode } from './types';

const row = (skuCode: string, deletedAt: string | null = null): Material => ({
  id: skuCode,
  skuCode,
  materialKind: 'single',
  deletedAt,
});

describe('local SKU box', () => {
  it.each([
    ['A-1,b-2', ['A-1', 'b-2']],
    ['A-1，b-2', ['A-1', 'b-2']],
    [' A-1 \n b-2\tc-3 ', ['A-1', 'b-2', 'c-3']],
    ['A-1,， ,b-2,,', ['A-1', 'b-2']],
    ['', []],
    ['  ，, ', []],
  ])('splits %j', (text, pieces) => {
    expect(splitLocalSkus(text)).toEqual(pieces);
  });

  it('keeps only listed codes of the page, ignoring case, and counts what it kept', () => {
    const rows = [row('VM-1001'), row('vk-1002'), row('VC-1003')];
    const out = narrowPage(rows, 57, { localSkus: 'vm-1001，VK-1002 nope', status: '0' });
    expect(out.rows.map((r) => r.skuCode)).toEqual(['VM-1001', 'vk-1002']);
    expect(out.total).toBe(2);
  });

  it('leaves the page alone when the box is blank', () => {
    const rows = [row('A'), row('B')];
    expect(narrowPage(rows, 40, { localSkus: ' , ', status: '0' })).toEqual({ rows, total: 40 });
  });
});

describe('disabled status', () => {
  it('asks for deleted rows and keeps only those, with the service total', () => {
    expect(listBody({ ...EMPTY_FILTERS, status: '1' }, 3)).toEqual({
      page: 3,
      pageSize: 20,
      includeDeleted: true,
    });
    const out = narrowPage([row('A'), row('B', '2026-12-01T00:00:00Z'), row('C', '')], 25, {
      localSkus: '',
      status: '1',
    });
    expect(out.rows.map((r) => r.skuCode)).toEqual(['B']);
    expect(out.total).toBe(25);
  });

  it('combines with the SKU box: the count is of the listed codes', () => {
    const out = narrowPage([row('A', '2026-12-01'), row('B')], 25, { localSkus: 'a b', status: '1' });
    expect(out.rows.map((r) => r.skuCode)).toEqual(['A']);
    expect(out.total).toBe(2);
  });
});

describe('list body', () => {
  it('trims texts, leaves empty ones out and prefers the advanced type over the kind select', () => {
    const filters = {
      ...EMPTY_FILTERS,
      search: '  cup ',
      brand: ' ',
      kind: 'assembly',
      searchType: 'remark' as const,
    };
    expect(listBody(filters, 1)).toEqual({
      page: 1,
      pageSize: 20,
      includeDeleted: false,
      search: 'cup',
      materialKind: 'assembly',
    });
    expect(listBody({ ...filters, productType: 'semi_finished' }, 1).materialKind).toBe('semi_finished');
  });
});

describe('paging', () => {
  it.each([
    [0, 1],
    [1, 1],
    [20, 1],
    [21, 2],
    [57, 3],
    [Number.NaN, 1],
  ])('%d rows make %d pages', (total, pages) => {
    expect(pageCount(total)).toBe(pages);
  });
});

describe('tag groups', () => {
  const group: TagNode = {
    id: 'g',
    tagName: 'G',
    level: 0,
    children: [
      { id: 'a', tagName: 'A', level: 1 },
      { id: 'b', tagName: 'B', level: 1 },
    ],
  };
  it('is three-state and toggles all leaves', () => {
    expect(groupState(group, [])).toBe('none');
    expect(groupState(group, ['b'])).toBe('some');
    expect(toggleGroup(group, ['x', 'b'])).toEqual(['x', 'b', 'a']);
    expect(toggleGroup(group, ['a', 'x', 'b'])).toEqual(['x']);
    expect(groupState({ ...group, children: [] }, [])).toBe('none');
  });
});

describe('write body', () => {
  it('never sends an emptied field, always sends kind and small-and-light', () => {
    const form = {
      ...formOf({ ...row('A-1'), skuName: 'Cup', brand: 'X', pkgQty: 10 }),
      brand: '  ',
      pkgQty: '',
    };
    expect(writeBody({ ...form, productName: ' Mug ' })).toEqual({
      sku: 'A-1',
      productName: 'Mug',
      materialKind: 'single',
      isSmallLight: false,
    });
  });
});

describe('purchase address', () => {
  it.each([
    ['https://detail.1688.com/offer/1.html', 'https://detail.1688.com/offer/1.html'],
    ['http://example.com', 'http://example.com/'],
    ['javascript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['detail.1688.com/offer/1.html', null],
    ['', null],
  ])('%s', (url, opened) => {
    expect(webAddress(url)).toBe(opened);
  });
});

describe('batch consumables', () => {
  it('sends lines with a SKU and a quantity above 0, the waste share only when filled', () => {
    const line = (childSkuId: string, quantity: string, wastePct = '') => ({
      childSkuId,
      quantity,
      wastePct,
    });
    expect(
      consumablesOf([
        line(' PK-01 ', '2', '5'),
        line('PK-02', '1'),
        line('', '3'),
        line('PK-03', '0'),
        line('PK-04', ''),
        line('PK-05', 'abc'),
        line('PK-06', '-1', '2'),
      ]),
    ).toEqual([
      { childSkuId: 'PK-01', quantity: 2, wastePct: 5 },
      { childSkuId: 'PK-02', quantity: 1 },
    ]);
  });
});
