// Companies and user names signed in with on this device, and passwords kept for the window session.
import { base64ToBytes, bytesToBase64 } from '../encoding';
import type { KeyValueStore } from '../ports';
import { KEYS } from '../storage';

export interface HistoryRecord {
  company: string;
  username: string;
}

export interface LoginHistory {
  records: HistoryRecord[];
  /** "{company}::{username}" → base64 of IV + cipher text. */
  savedPasswords: Record<string, string>;
}

export const HISTORY_LIMIT = 10;

const emptyHistory = (): LoginHistory => ({ records: [], savedPasswords: {} });

export const passwordKey = (company: string, username: string) => `${company}::${username}`;

export function readHistory(store: KeyValueStore): LoginHistory {
  try {
    const value = JSON.parse(store.get(KEYS.loginHistory) ?? 'null') as Partial<LoginHistory> | null;
    if (!value || typeof value !== 'object') return emptyHistory();
    const records = Array.isArray(value.records)
      ? value.records.filter(
          (r): r is HistoryRecord =>
            !!r && typeof r.company === 'string' && r.company !== '' && typeof r.username === 'string',
        )
      : [];
    const saved =
      value.savedPasswords && typeof value.savedPasswords === 'object' ? value.savedPasswords : {};
    const savedPasswords = Object.fromEntries(
      Object.entries(saved).filter((entry): entry is [string, string] => typeof entry[1] === 'string'),
    );
    return { records, savedPasswords };
  } catch {
    return emptyHistory();
  }
}

function writeHistory(store: KeyValueStore, history: LoginHistory): void {
  store.set(KEYS.loginHistory, JSON.stringify(history));
}

/** Puts the pair at the top, replacing the company's older record, keeping the ten most recent. */
export function recordSignIn(store: KeyValueStore, company: string, username: string): LoginHistory {
  const history = readHistory(store);
  history.records = [{ company, username }, ...history.records.filter((r) => r.company !== company)].slice(
    0,
    HISTORY_LIMIT,
  );
  writeHistory(store, history);
  return history;
}

/** Forgets a company: its record and every password saved for it. */
export function removeCompany(store: KeyValueStore, company: string): LoginHistory {
  const history = readHistory(store);
  const prefix = passwordKey(company, '');
  history.records = history.records.filter((r) => r.company !== company);
  for (const key of Object.keys(history.savedPasswords)) {
    if (key.startsWith(prefix)) delete history.savedPasswords[key];
  }
  writeHistory(store, history);
  return history;
}

export function forgetPassword(store: KeyValueStore, company: string, username: string): void {
  const history = readHistory(store);
  delete history.savedPasswords[passwordKey(company, username)];
  writeHistory(store, history);
}

export function hasSavedPassword(store: KeyValueStore, company: string, username: string): boolean {
  return passwordKey(company, username) in readHistory(store).savedPasswords;
}

export function clearHistory(persistent: KeyValueStore, perWindow: KeyValueStore): void {
  persistent.remove(KEYS.loginHistory);
  perWindow.remove(KEYS.encryptionKey);
}

// ---- saved passwords -----------------------------------------------------------------------------
// AES-GCM with a key that lives only in per-window storage: a saved password can be read back in the
// window session that saved it and never after the program restarts.

const AES = { name: 'AES-GCM', length: 256 } as const;

function subtle(): SubtleCrypto | undefined {
  return globalThis.crypto?.subtle;
}

async function windowKey(perWindow: KeyValueStore, create: boolean): Promise<CryptoKey | null> {
  const crypto = subtle();
  if (!crypto) return null;
  const stored = perWindow.get(KEYS.encryptionKey);
  if (stored) return crypto.importKey('raw', base64ToBytes(stored), AES, false, ['encrypt', 'decrypt']);
  if (!create) return null;
  const key = await crypto.generateKey(AES, true, ['encrypt', 'decrypt']);
  const raw = new Uint8Array(await crypto.exportKey('raw', key));
  perWindow.set(KEYS.encryptionKey, bytesToBase64(raw));
  return key;
}

/** Encrypts and keeps the password; failures are swallowed (the password is simply not kept). */
export async function savePassword(
  persistent: KeyValueStore,
  perWindow: KeyValueStore,
  company: string,
  username: string,
  password: string,
): Promise<void> {
  try {
    const key = await windowKey(perWindow, true);
    if (!key) return;
    const iv = globalThis.crypto.getRandomValues(new Uint8Array(12));
    const sealed = new Uint8Array(
      await subtle()!.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(password)),
    );
    const combined = new Uint8Array(iv.length + sealed.length);
    combined.set(iv);
    combined.set(sealed, iv.length);
    const history = readHistory(persistent);
    history.savedPasswords[passwordKey(company, username)] = bytesToBase64(combined);
    writeHistory(persistent, history);
  } catch (error) {
    console.warn('saving the password failed:', error);
  }
}

/** The saved password of the pair, or null when there is none or it can't be read in this session. */
export async function readSavedPassword(
  persistent: KeyValueStore,
  perWindow: KeyValueStore,
  company: string,
  username: string,
): Promise<string | null> {
  const sealed = readHistory(persistent).savedPasswords[passwordKey(company, username)];
  if (!sealed) return null;
  try {
    const key = await windowKey(perWindow, false);
    if (!key) return null;
    const bytes = base64ToBytes(sealed);
    if (bytes.length <= 12) return null;
    const plain = await subtle()!.decrypt({ name: 'AES-GCM', iv: bytes.slice(0, 12) }, key, bytes.slice(12));
    return new TextDecoder().decode(plain);
  } catch {
    return null;
  }
}
