import { systemClock } from '../ports';
import { SessionState } from '../session';
import { memoryStore } from '../storage';
import type { TokenSet } from '../tokens';
import { FakeHost, jwt } from './fake-host';
import { FakeHttp } from './fake-http';

export function tokenSet(sub: string, orgId: string, overrides: Partial<TokenSet> = {}): TokenSet {
  return {
    accessToken: jwt({ sub, n: Math.random() }),
    refreshToken: `rt-${sub}-${Math.random().toString(36).slice(2)}`,
    idToken: '',
    expiresAt: Date.now() + 3_600_000,
    orgId,
    scopes: ['launcher:vezade:read'],
    ...overrides,
  };
}

/** A session over a fake host, fake service and in-memory storage; use with fake timers. */
export function sessionFixture(options: { inHost?: boolean } = {}) {
  const host = new FakeHost();
  host.available = options.inHost ?? true;
  const http = new FakeHttp();
  const windowStore = memoryStore();
  const persistentStore = memoryStore();
  const navigations: string[] = [];
  const session = new SessionState({
    host,
    http,
    windowStore,
    persistentStore,
    clock: systemClock,
    pageHost: () => 'app.test',
    navigate: (url) => navigations.push(url),
  });
  return { host, http, windowStore, persistentStore, navigations, session };
}
