import { describe, expect, it } from 'vitest';
import { parseTiers, totalCost } from '../quotes/model';
import { filterSuppliers, formFromSupplier, supplierBody, supplierProblem } from './model';

describe('supplier body', () => {
  it.each([
    ['', '', 30, 0],
    ['0', '4.5', 30, 4.5],
    ['12', '', 12, 0],
  ])('lead time %j and rating %j are sent as %d and %d', (lead, rating, sentLead, sentRating) => {
    const body = supplierBody({ ...formFromSupplier(), shortName: ' ACME ', leadTimeDays: lead, rating });
    expect(body).toMatchObject({ shortName: 'ACME', leadTimeDays: sentLead, rating: sentRating });
  });

  it('refuses an empty short name and leaves out empty optional texts', () => {
    expect(supplierBody({ ...formFromSupplier(), shortName: '  ' })).toBeNull();
    const body = supplierBody({ ...formFromSupplier(), shortName: 'A', remark: ' ' });
    expect(body).not.toHaveProperty('remark');
    expect(body).toMatchObject({ supplierType: 'manufacturer', countryCode: 'CN', currencyCode: 'CNY' });
  });

  it('sends a cleared optional text as null on an edit', () => {
    const form = { ...formFromSupplier({ id: 's1', shortName: 'A', remark: 'old' }), remark: '  ' };
    expect(supplierBody(form, true)).toMatchObject({ remark: null });
  });

  it.each([
    [{ shortName: ' ' }, 'shortName'],
    [{ rating: '6' }, 'rating'],
    [{ rating: '-1' }, 'rating'],
    [{ rating: 'x' }, 'rating'],
    [{ leadTimeDays: '-2' }, 'leadTime'],
    [{ rating: '5', leadTimeDays: '0' }, null],
  ])('form %j has problem %j and then no body', (patch, problem) => {
    const form = { ...formFromSupplier(), shortName: 'A', ...patch };
    expect(supplierProblem(form)).toBe(problem);
    expect(supplierBody(form) === null).toBe(problem !== null);
  });
});

describe('supplier filter', () => {
  const rows = [
    { id: '1', shortName: 'Huaqiang', supplierType: 'manufacturer', contactName: 'Liu' },
    { id: '2', shortName: 'Hongda', supplierType: 'trader', fullName: 'Yiwu HONGDA Trading' },
  ];
  it.each([
    ['', 'liu', ['1']],
    ['', ' yiwu ', ['2']],
    ['trader', '', ['2']],
    ['trader', 'liu', []],
  ])('type %j search %j', (type, search, ids) => {
    expect(filterSuppliers(rows, type, search).map((r) => r.id)).toEqual(ids);
  });
});

describe('quote tiers', () => {
  it.each([
    ['1，10 100', [1, 10, 100]],
    ['0, -5, abc', []],
    ['5,5  2.5', [5, 5, 2.5]],
  ])('%j asks for %j', (text, qtys) => {
    expect(parseTiers(text)).toEqual(qtys);
  });

  it('rounds the total cost to cents', () => {
    expect(totalCost(0.3333, 3)).toBe(1);
  });
});
