import { describe, expect, it } from 'vitest';
import en from '../../public/locales/en-US/nav.json';
import zh from '../../public/locales/zh-CN/nav.json';
import { catalogueLookup, findPages } from './finder';

const labels = { lookup: [catalogueLookup(zh), catalogueLookup(en)] };

describe('page finder', () => {
  it.each([
    ['供应商', '/suppliers'],
    ['suppliers', '/suppliers'],
    ['stock counts', '/stock-takings'],
    ['/shipv2/ove', '/shipv2/overview'],
    ['  1688 订单绑定 ', '/alibaba/bind'],
  ])('"%s" finds %s first', (text, route) => expect(findPages(text, labels)[0]?.route).toBe(route));

  it('ranks labels starting with the text before those containing it', () => {
    const routes = findPages('inventory', labels).map((hit) => hit.route);
    expect(routes.indexOf('/inventory/ops')).toBeLessThan(routes.indexOf('/shelves/inventory'));
  });

  it('finds nothing for unknown text, and works with one language missing', () => {
    expect(findPages('zzzz', labels)).toEqual([]);
    expect(findPages('Suppliers', { lookup: [catalogueLookup(zh), catalogueLookup(null)] })[0]?.route).toBe(
      '/suppliers',
    );
  });
});
