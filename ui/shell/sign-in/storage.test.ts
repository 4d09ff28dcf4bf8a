import { describe, expect, it } from 'vitest';
import { webStore } from './storage';

function area(overrides: Partial<Storage>): Storage {
  const data = new Map<string, string>();
  return {
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => void data.set(k, v),
    removeItem: (k: string) => void data.delete(k),
    clear: () => data.clear(),
    key: () => null,
    get length() {
      return data.size;
    },
    ...overrides,
  } as Storage;
}

describe('web storage', () => {
  it('is left out silently when it cannot be written', () => {
    const store = webStore(() =>
      area({
        setItem: () => {
          throw new DOMException('quota', 'QuotaExceededError');
        },
      }),
    );
    expect(() => store.set('k', 'v')).not.toThrow();
    expect(store.get('k')).toBeNull();
  });

  it('is left out when the browser refuses access to it', () => {
    const store = webStore(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(store.get('k')).toBeNull();
  });

  it('reads and writes when it works, leaving no probe behind', () => {
    const backing = area({});
    const store = webStore(() => backing);
    store.set('k', 'v');
    expect(store.get('k')).toBe('v');
    expect(backing.length).toBe(1);
    store.remove('k');
    expect(store.get('k')).toBeNull();
  });
});
