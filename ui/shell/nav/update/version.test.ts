import { describe, expect, it } from 'vitest';
import { compareVersions, productComponent, updateTier } from './version';

describe('version comparison', () => {
  it.each([
    ['1.2.3', '1.2.3', 0],
    ['v1.2.3', '1.2.3', 0],
    ['1.2.3-beta.4', '1.2.3', 0],
    ['1.2.3+build.9', '1.2.3', 0],
    ['1.2', '1.2.0', 0],
    ['1.2.3.9', '1.2.3', 0],
    ['1.10.0', '1.9.9', 1],
    ['0.9.12', '0.10.0', -1],
    ['release-2.0.0', '1.99.99', 1],
  ])('%s vs %s → %i', (a, b, expected) => expect(Math.sign(compareVersions(a, b))).toBe(expected));
});

describe('update tiers', () => {
  it.each([
    ['same version', '1.2.3', { version: '1.2.3', enforcement: 'forced' }, 'none'],
    ['newer than released', '1.3.0', { version: '1.2.3', minVersion: '1.3.5' }, 'none'],
    [
      'below minVersion',
      '1.0.0',
      { version: '1.2.0', minVersion: '1.1.0', enforcement: 'optional' },
      'forced',
    ],
    [
      'forced enforcement',
      '1.1.0',
      { version: '1.2.0', minVersion: '1.0.0', enforcement: 'forced' },
      'forced',
    ],
    ['recommended', '1.1.0', { version: '1.2.0', enforcement: 'recommended' }, 'recommended'],
    ['optional', '1.1.0', { version: '1.2.0', enforcement: 'optional' }, 'optional'],
    ['no enforcement', '1.1.0', { version: '1.2.0' }, 'optional'],
  ])('%s', (_, current, released, tier) => expect(updateTier(current, released)).toBe(tier));

  it('takes the product component that is not a service', () => {
    const train = {
      components: [
        { component: 'vezade', componentType: 'service', version: '9.0.0' },
        { component: 'other', componentType: 'desktop', version: '8.0.0' },
        { component: 'vezade', componentType: 'desktop', version: '1.2.0' },
      ],
    };
    expect(productComponent(train)?.version).toBe('1.2.0');
    expect(productComponent({ components: 'x' })).toBeNull();
  });
});
