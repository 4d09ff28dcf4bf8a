import { describe, expect, it } from 'vitest';
import { formatCount, formatYuan, hasTrendData, syncAge } from './figures';

const NOW = Date.parse('2026-12-13T12:00:00Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const S = 1000;
const M = 60 * S;
const H = 60 * M;

describe('sync age chip', () => {
  it.each([
    ['no timestamp', null, 'sync.never', undefined, 'danger'],
    ['unreadable timestamp', 'yesterday-ish', 'sync.never', undefined, 'danger'],
    ['59 seconds', ago(59 * S), 'sync.justNow', undefined, 'success'],
    ['a clock ahead of ours', ago(-5 * M), 'sync.justNow', undefined, 'success'],
    ['exactly one minute', ago(M), 'sync.minutesAgo', { m: 1 }, 'success'],
    ['59 min 59 s', ago(60 * M - S), 'sync.minutesAgo', { m: 59 }, 'success'],
    ['61 minutes', ago(61 * M), 'sync.hoursAgo', { h: 1 }, 'success'],
    ['23 h 59 min', ago(24 * H - M), 'sync.hoursAgo', { h: 23 }, 'success'],
    ['one day', ago(24 * H), 'sync.daysAgo', { d: 1 }, 'warning'],
    ['47 hours', ago(47 * H), 'sync.daysAgo', { d: 1 }, 'warning'],
    ['71 hours', ago(71 * H), 'sync.daysAgo', { d: 2 }, 'warning'],
    ['73 hours', ago(73 * H), 'sync.daysAgo', { d: 3 }, 'danger'],
  ])('%s', (_, timestamp, key, values, tone) => {
    const age = syncAge(timestamp, NOW);
    expect(age.key).toBe(key);
    expect(age.values).toEqual(values);
    expect(age.tone).toBe(tone);
  });
});

describe('dashboard numbers', () => {
  it.each([
    [1234567.6, '¥1,234,568'],
    [0, '¥0'],
    [0.4, '¥0'],
    [12345.5, '¥12,346'],
    ['886420.35', '¥886,420'],
    [null, '—'],
    [undefined, '—'],
  ])('money %s → %s', (value, text) => {
    expect(formatYuan(value)).toBe(text);
  });

  it.each([
    [12345, '12,345'],
    [0, '0'],
    [1000000, '1,000,000'],
    [null, '—'],
  ])('count %s → %s', (value, text) => {
    expect(formatCount(value)).toBe(text);
  });

  it('draws a series only when some value is not zero', () => {
    expect(hasTrendData(undefined)).toBe(false);
    expect(hasTrendData([])).toBe(false);
    expect(hasTrendData([{ value: 0 }, { value: 0 }])).toBe(false);
    expect(hasTrendData([{ value: 0 }, { value: 3 }])).toBe(true);
  });
});
