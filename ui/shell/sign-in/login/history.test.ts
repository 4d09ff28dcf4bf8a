import { describe, expect, it } from 'vitest';
import { memoryStore } from '../storage';
import {
  clearHistory,
  readHistory,
  readSavedPassword,
  recordSignIn,
  removeCompany,
  savePassword,
} from './history';

describe('login history', () => {
  it('keeps the ten most recent companies, one record each, newest first', () => {
    const store = memoryStore();
    for (let i = 1; i <= 11; i++) recordSignIn(store, `c${i}`, `u${i}`);
    recordSignIn(store, 'c5', 'someone-else');
    const { records } = readHistory(store);
    expect(records).toHaveLength(10);
    expect(records[0]).toEqual({ company: 'c5', username: 'someone-else' });
    expect(records.map((r) => r.company)).toEqual([
      'c5',
      'c11',
      'c10',
      'c9',
      'c8',
      'c7',
      'c6',
      'c4',
      'c3',
      'c2',
    ]);
  });

  it.each(['not json', '[1,2]', '{"records":[{"company":3}],"savedPasswords":7}', 'null'])(
    'reads the damaged value %s as empty',
    (raw) => {
      const store = memoryStore({ velmor_login_history: raw });
      expect(readHistory(store)).toEqual({ records: [], savedPasswords: {} });
    },
  );

  it("removes a company with all of its saved passwords, and only that company's", async () => {
    const persistent = memoryStore();
    const perWindow = memoryStore();
    recordSignIn(persistent, 'acme', 'a');
    recordSignIn(persistent, 'acme2', 'b');
    await savePassword(persistent, perWindow, 'acme', 'a', 'pw1');
    await savePassword(persistent, perWindow, 'acme', 'x', 'pw2');
    await savePassword(persistent, perWindow, 'acme2', 'b', 'pw3');
    const history = removeCompany(persistent, 'acme');
    expect(history.records).toEqual([{ company: 'acme2', username: 'b' }]);
    expect(Object.keys(history.savedPasswords)).toEqual(['acme2::b']);
  });
});

describe('saved passwords', () => {
  it('read back in the same window session, exactly as typed', async () => {
    const persistent = memoryStore();
    const perWindow = memoryStore();
    await savePassword(persistent, perWindow, 'acme', 'a', '  密码 with spaces ');
    expect(await readSavedPassword(persistent, perWindow, 'acme', 'a')).toBe('  密码 with spaces ');
    expect(await readSavedPassword(persistent, perWindow, 'acme', 'b')).toBeNull();
    expect(readHistory(persistent).savedPasswords['acme::a']).not.toContain('密码');
  });

  it('are not offered after a restart, and a new save works with a new key', async () => {
    const persistent = memoryStore();
    await savePassword(persistent, memoryStore(), 'acme', 'a', 'old');
    await savePassword(persistent, memoryStore(), 'acme', 'b', 'other');
    const restarted = memoryStore();
    expect(await readSavedPassword(persistent, restarted, 'acme', 'a')).toBeNull();
    await savePassword(persistent, restarted, 'acme', 'a', 'new');
    expect(await readSavedPassword(persistent, restarted, 'acme', 'a')).toBe('new');
    expect(await readSavedPassword(persistent, restarted, 'acme', 'b')).toBeNull();
  });

  it('uses a fresh initialisation vector for every password', async () => {
    const persistent = memoryStore();
    const perWindow = memoryStore();
    await savePassword(persistent, perWindow, 'a', 'u', 'same');
    await savePassword(persistent, perWindow, 'b', 'u', 'same');
    const { savedPasswords } = readHistory(persistent);
    expect(savedPasswords['a::u']).not.toBe(savedPasswords['b::u']);
    expect(atob(savedPasswords['a::u'])).toHaveLength(12 + 4 + 16);
  });

  it('are gone with the history', async () => {
    const persistent = memoryStore();
    const perWindow = memoryStore();
    recordSignIn(persistent, 'acme', 'a');
    await savePassword(persistent, perWindow, 'acme', 'a', 'pw');
    clearHistory(persistent, perWindow);
    expect(persistent.data.size).toBe(0);
    expect(perWindow.data.size).toBe(0);
  });
});
