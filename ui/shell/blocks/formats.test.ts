import { describe, expect, it } from 'vitest';
import {
  MISSING_PLAIN,
  MONEY_STOCK,
  formatAmount,
  formatDate,
  formatMoney,
  formatNumber,
  formatQuantity,
  formatVolume,
} from './formats';

describe('number formats', () => {
  it.each([
    ['quantity grouped', () => formatQuantity(1234567), '1,234,567'],
    ['quantity from text', () => formatQuantity('2500'), '2,500'],
    ['quantity missing', () => formatQuantity(null), '—'],
    ['blank text is missing', () => formatQuantity('  '), '—'],
    ['catalogue screens use "-"', () => formatQuantity(undefined, { missing: MISSING_PLAIN }), '-'],
    ['zero is a value', () => formatQuantity(0), '0'],
    ['a fractional quantity is not rounded away', () => formatQuantity(12500.5), '12,500.5'],
    ['general number: at most 4 decimals', () => formatNumber(3.1415926), '3.1416'],
    ['general number keeps short decimals', () => formatNumber(2.5), '2.5'],
    ['money of purchasing: 2 decimals at most', () => formatMoney(1234.5678), '1,234.57'],
    ['money without trailing zeros', () => formatMoney(12), '12'],
    ['money of products: 4 decimals at most', () => formatMoney('0.123456', MONEY_STOCK), '0.1235'],
    ['a text that is no number is shown as sent', () => formatMoney('n/a'), 'n/a'],
    ['volume: 4 decimals in m³', () => formatVolume(0.5), '0.5000 m³'],
    ['volume missing', () => formatVolume(''), '—'],
    ['date: first ten characters', () => formatDate('2026-03-04T10:11:12Z'), '2026-03-04'],
    ['date missing', () => formatDate(null), '—'],
  ])('%s', (_name, run, expected) => {
    expect(run()).toBe(expected);
  });
});

describe('document amounts', () => {
  it.each([
    [1690, '1,690.00'],
    ['1234567.891', '1,234,567.89'],
    [0.5, '0.50'],
    [null, '—'],
  ] as const)('%j shows as %j', (value, text) => {
    expect(formatAmount(value)).toBe(text);
  });
});
