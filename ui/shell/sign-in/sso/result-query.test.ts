import { describe, expect, it } from 'vitest';
import { ERROR_REASONS, errorTextOf, parseSsoResult, safeReturnPath } from './result-query';

describe('SSO result query', () => {
  it('reads the keys, decoding them, and counts only "1" as ok', () => {
    expect(parseSsoResult('?ok=1&ticket=T1&email=a%40b.test&returnTo=%2Forders')).toEqual({
      ok: true,
      reason: '',
      ticket: 'T1',
      email: 'a@b.test',
      returnTo: '/orders',
    });
    expect(parseSsoResult('ok=true&reason=left').ok).toBe(false);
    expect(parseSsoResult('').ticket).toBe('');
  });

  it('gives every listed reason its own key, and anything else the general failure', () => {
    expect(ERROR_REASONS).toHaveLength(9);
    for (const reason of ERROR_REASONS) expect(errorTextOf(reason).key).toBe(`sso.errors.${reason}`);
    expect(errorTextOf('left').text).toBe('员工已离职,无权登录');
    for (const reason of ['', 'unknown', 'linked', 'toString', '__proto__']) {
      expect(errorTextOf(reason)).toEqual({ key: 'sso.errors.unknown', text: 'SSO 登录失败' });
    }
  });
});

describe('return path after SSO', () => {
  it.each([
    ['/', '/'],
    ['/purchase-orders?tab=2#x', '/purchase-orders?tab=2#x'],
    ['', '/'],
    ['purchase-orders', '/'],
    ['https://evil.test/', '/'],
    ['//evil.test/x', '/'],
    ['/\\evil.test', '/'],
    ['/\t/evil.test', '/'],
    ['/\n/evil.test', '/'],
    ['javascript:alert(1)', '/'],
    ['velmor-supply://sso/result', '/'],
  ])('%j goes to %j', (returnTo, expected) => {
    expect(safeReturnPath(returnTo)).toBe(expected);
  });
});
