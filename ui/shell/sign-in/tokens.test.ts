import { describe, expect, it } from 'vitest';
import { jwt } from './testing/fake-host';
import { hasProductScope, parseTokenSet, scopesOf, tokenSetFromAnswer, userKeyOf } from './tokens';

describe('user key', () => {
  it.each([
    ['a token with sub', jwt({ sub: 'u123' }), '42', 'u123:42'],
    ['a numeric sub', jwt({ sub: 7 }), '42', '7:42'],
    ['a sub with non-ASCII text', jwt({ sub: '用户' }), '1', '用户:1'],
    ['no organisation', jwt({ sub: 'u1' }), null, 'u1:'],
    ['an undecodable token', 'not-a-jwt', '42', ':42'],
    ['a payload that is not JSON', 'a.bm90IGpzb24.c', '42', ':42'],
    ['a payload without sub', jwt({ name: 'x' }), '42', ':42'],
  ])('of %s', (_, token, org, expected) => {
    expect(userKeyOf(token, org)).toBe(expected);
  });
});

describe('token set from a service answer', () => {
  const now = 1_700_000_000_000;
  it('computes an integer expiry from expires_in', () => {
    expect(tokenSetFromAnswer({ access_token: 'a', expires_in: 3599.9996 }, now + 0.4).expiresAt).toBe(
      now + 3_600_000,
    );
  });
  it('takes expires_at as epoch milliseconds when sent', () => {
    expect(
      tokenSetFromAnswer({ access_token: 'a', expires_at: now + 5, expires_in: 60 }, now).expiresAt,
    ).toBe(now + 5);
  });
  it('fills absent fields from the fallbacks, else empty', () => {
    expect(tokenSetFromAnswer({ access_token: 'a', expires_in: 1 }, now, { refreshToken: 'r' })).toEqual({
      accessToken: 'a',
      refreshToken: 'r',
      idToken: '',
      expiresAt: now + 1000,
      orgId: '',
      scopes: [],
    });
  });
});

describe('scopes', () => {
  it('come from the stored list, else the token payload', () => {
    expect(scopesOf({ scopes: ['x'], accessToken: jwt({ scopes: ['y'] }) })).toEqual(['x']);
    expect(scopesOf({ accessToken: jwt({ scopes: ['y'] }) })).toEqual(['y']);
    expect(scopesOf({ accessToken: jwt({ scope: 'p q' }) })).toEqual(['p', 'q']);
    expect(parseTokenSet(JSON.stringify({ accessToken: jwt({ scope: 'p' }) }))?.scopes).toEqual(['p']);
  });

  it.each([
    [['launcher:vezade:read'], true],
    [['launcher:supply:read'], true],
    [['platform:admin'], true],
    [['launcher:other:read', 'vezade'], false],
    [[], false],
  ])('product rule with %j answers %s', (scopes, allowed) => {
    expect(hasProductScope(scopes, 'vezade')).toBe(allowed);
  });

  it('does not apply to the launcher itself', () => {
    expect(hasProductScope([], 'launcher')).toBe(true);
    expect(hasProductScope([], '')).toBe(true);
  });
});
