import { describe, expect, it } from 'vitest';
import { businessPath, parseBusinessLink } from './link';

const base = 'velmor-supply://business?view=inventory';

describe('business link acceptance', () => {
  it.each([
    ['the registered scheme', base, '/business?view=inventory'],
    [
      'the scheme of the product name',
      'velmor-vezade://business?view=replenishment',
      '/business?view=replenishment',
    ],
    [
      'parameters copied in page order, unknown ones dropped',
      'velmor-supply://business?sku=A%201&view=inventory&shopId=s9&evil=1&from=2024-05-01&to=2024-05-01',
      '/business?view=inventory&shopId=s9&sku=A+1&from=2024-05-01&to=2024-05-01',
    ],
    [
      'a 256-character sku',
      `${base}&sku=${'x'.repeat(256)}`,
      `/business?view=inventory&sku=${'x'.repeat(256)}`,
    ],
  ])('accepts %s', (_, link, path) => {
    const target = parseBusinessLink(link);
    expect(target).not.toBeNull();
    expect(businessPath(target!)).toBe(path);
  });

  it.each([
    ['from after to', `${base}&from=2024-05-02&to=2024-05-01`],
    ['a 257-character sku', `${base}&sku=${'x'.repeat(257)}`],
    ['a control character', `${base}&asin=B0%0A1`],
    ['a DEL character', `${base}&shopId=a%7F`],
    ['a date in another form', `${base}&from=2024-5-1`],
    ['another view', 'velmor-supply://business?view=orders'],
    ['no view', 'velmor-supply://business?shopId=1'],
    ['another host', 'velmor-supply://sso?view=inventory'],
    ['a path', 'velmor-supply://business/x?view=inventory'],
    ['a user', 'velmor-supply://u@business?view=inventory'],
    ['a port', 'velmor-supply://business:80?view=inventory'],
    ['a fragment', `${base}#x`],
    ['another scheme', 'https://business?view=inventory'],
    ['not a URL', 'business?view=inventory'],
  ])('ignores %s', (_, link) => expect(parseBusinessLink(link)).toBeNull());
});
