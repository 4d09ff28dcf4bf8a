import { describe, expect, it } from 'vitest';
import { auditOf, freightLines, moneyIn, paymentAmounts } from './model';

describe('payment amounts', () => {
  it.each([
    ['100', '', { costAmount: 100, shipAmount: 0 }],
    ['', '12.5', { costAmount: 0, shipAmount: 12.5 }],
    ['abc', '3', { costAmount: 0, shipAmount: 3 }],
    ['0', '0', { error: 'fillAmount' }],
    ['', '', { error: 'fillAmount' }],
    // a negative amount is refused even when the other one is positive
    ['-5', '10', { error: 'negative' }],
    ['10', '-0.01', { error: 'negative' }],
  ])('cost %j and shipping %j → %j', (cost, ship, expected) => {
    expect(paymentAmounts(cost, ship)).toEqual(expected);
  });
});

describe('freight lines', () => {
  const lines = [{ id: 'l1' }, { id: 'l2' }, { id: 'l3' }];
  it('sends every line in order, a weight only when it parses and is not 0', () => {
    expect(freightLines(lines, { l1: '2.5', l2: '0', l3: 'x' })).toEqual([
      { poItemId: 'l1', weight: 2.5 },
      { poItemId: 'l2' },
      { poItemId: 'l3' },
    ]);
  });
  it('sends no weight at all when none was typed', () => {
    expect(freightLines(lines, {})).toEqual(lines.map((l) => ({ poItemId: l.id })));
  });
});

describe('payment display', () => {
  it.each([
    [1, 'approved'],
    [3, 'rejected'],
    [2, 'pending'],
    [undefined, 'pending'],
    [7, 'pending'],
  ])('audit status %j reads %s', (auditStatus, expected) => {
    expect(auditOf({ id: 'p', auditStatus })).toBe(expected);
  });
  it("shows amounts in the order's currency with two decimals, grouped", () => {
    expect(moneyIn(1200, 'USD')).toBe('1,200.00 USD');
    expect(moneyIn(undefined, 'CNY')).toBe('0.00 CNY');
  });
});
