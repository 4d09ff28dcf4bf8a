import type { KeyValueStore } from './ports';

export const KEYS = {
  tokens: 'velmor_tokens',
  displayName: 'velmor_display_name',
  avatarUrl: 'velmor_avatar_url',
  authSource: 'velmor_auth_source',
  refreshToken: 'refresh_token',
  selectedOrgId: 'selected_org_id',
  sessionUserKey: 'session_user_key',
  companyName: 'company_name',
  loginHistory: 'velmor_login_history',
  encryptionKey: 'velmor_enc_key',
} as const;

const memoryless: KeyValueStore = { get: () => null, set: () => {}, remove: () => {} };

/**
 * Wraps a web storage area. Storage that can't be written (private modes, quota, blocked access) is
 * detected once with a probe and then left out silently.
 */
export function webStore(area: () => Storage | undefined | null): KeyValueStore {
  let storage: Storage;
  try {
    const candidate = area();
    if (!candidate) return memoryless;
    const probe = '__velmor_probe__';
    candidate.setItem(probe, '1');
    candidate.removeItem(probe);
    storage = candidate;
  } catch {
    return memoryless;
  }
  return {
    get(key) {
      try {
        return storage.getItem(key);
      } catch {
        return null;
      }
    },
    set(key, value) {
      try {
        storage.setItem(key, value);
      } catch {
        // A full or revoked storage loses the value; nothing else depends on it succeeding.
      }
    },
    remove(key) {
      try {
        storage.removeItem(key);
      } catch {
        // see set
      }
    },
  };
}

/** In-memory storage for tests and for callers that must not touch the web view. */
export function memoryStore(initial: Record<string, string> = {}): KeyValueStore & {
  readonly data: Map<string, string>;
} {
  const data = new Map(Object.entries(initial));
  return {
    data,
    get: (key) => data.get(key) ?? null,
    set: (key, value) => void data.set(key, value),
    remove: (key) => void data.delete(key),
  };
}
