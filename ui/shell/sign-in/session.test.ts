import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { KEYS } from './storage';
import { REFRESH_EXPIRED, SESSION_CHANGED, STALE_REFRESH_RESPONSE, refreshTemporaryFailure } from './session';
import { jwt } from './testing/fake-host';
import { deferred, json } from './testing/fake-http';
import { sessionFixture, tokenSet } from './testing/session-fixture';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2030-01-01T00:00:00Z'));
});
afterEach(() => vi.useRealTimers());

/** Lets queued promise chains (host calls, fetches) run without moving the clock. */
const settle = () => vi.advanceTimersByTimeAsync(0);

describe('host command queue', () => {
  it('retries "session lock busy" after 100 ms and 200 ms, then fails', async () => {
    const { host, session } = sessionFixture();
    host.failNext('write_session_credential', 'session lock busy', 'session lock busy', 'session lock busy');
    const outcome = session.publish(tokenSet('u1', '42')).then(
      () => 'ok',
      (error: Error) => error.message,
    );
    const attempts = () => host.writes().length;
    await vi.advanceTimersByTimeAsync(99);
    expect(attempts()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(attempts()).toBe(2);
    await vi.advanceTimersByTimeAsync(199);
    expect(attempts()).toBe(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(attempts()).toBe(3);
    expect(await outcome).toBe('session lock busy');
  });

  it.each([
    'Command save_cli_config not found',
    'unknown command: write_session_credential',
    'not found: command write',
  ])('treats the rejection "%s" as success', async (text) => {
    const { host, session } = sessionFixture();
    host.failNext('write_session_credential', text);
    await expect(session.publish(tokenSet('u1', '42'))).resolves.toBeUndefined();
  });

  it('keeps running later calls after a failure', async () => {
    const { host, session } = sessionFixture();
    host.failNext('write_session_credential', 'session io: disk full');
    const first = session.publish(tokenSet('u1', '42'));
    const second = session.publish(tokenSet('u1', '42'));
    await expect(first).rejects.toThrow('session io: disk full');
    await expect(second).resolves.toBeUndefined();
    expect(host.session).not.toBeNull();
  });
});

describe('reading the session', () => {
  it('sends a token 20 s past expiry, but no longer counts the user as signed in', () => {
    const { session } = sessionFixture();
    session.storeLocal(tokenSet('u1', '42', { expiresAt: Date.now() - 20_000 }));
    expect(session.currentToken()).not.toBeNull();
    expect(session.isSignedIn()).toBe(false);
    vi.setSystemTime(Date.now() + 20_000);
    expect(session.currentToken()).toBeNull();
  });

  it('stores under the documented keys and remembers the user key after the window ends', () => {
    const { session, windowStore, persistentStore } = sessionFixture({ inHost: false });
    const tokens = tokenSet('u7', '9');
    session.storeLocal(tokens, 'demo · admin');
    expect(JSON.parse(windowStore.get(KEYS.tokens)!)).toEqual(tokens);
    expect(persistentStore.get(KEYS.sessionUserKey)).toBe('u7:9');
    expect(persistentStore.get(KEYS.refreshToken)).toBe(tokens.refreshToken);
    expect(persistentStore.get(KEYS.selectedOrgId)).toBe('9');
    expect(session.displayName()).toBe('demo · admin');
    windowStore.remove(KEYS.tokens);
    expect(session.currentUserKey()).toBe('u7:9');
  });

  it('answers scope questions only while signed in', () => {
    const { session } = sessionFixture({ inHost: false });
    expect(session.hasAnyScope()).toBe(false);
    session.storeLocal(tokenSet('u1', '1', { scopes: ['a', 'b'] }));
    expect(session.hasAnyScope()).toBe(true);
    expect(session.hasAnyScope('x', 'b')).toBe(true);
    expect(session.hasAnyScope('x')).toBe(false);
  });

  it('tells user listeners only when the user key changes', () => {
    const { session } = sessionFixture({ inHost: false });
    const users: string[] = [];
    const changes: unknown[] = [];
    session.onUserChange((key) => users.push(key));
    session.onSessionChange((tokens) => changes.push(tokens?.orgId ?? null));
    session.storeLocal(tokenSet('u1', '1'));
    session.storeLocal(tokenSet('u1', '1'));
    session.storeLocal(tokenSet('u1', '2'));
    session.clearLocal();
    expect(users).toEqual(['u1:1', 'u1:2', '']);
    expect(changes).toEqual(['1', '1', '2', null]);
  });
});

describe('publishing', () => {
  it('sends the token set with nulls for missing fields and no guard', async () => {
    const { host, session } = sessionFixture();
    const tokens = tokenSet('u1', '', { idToken: '', scopes: [] });
    await session.storeLocal(tokens, null, true);
    const [args] = host.writes();
    expect(args).toEqual({
      accessToken: tokens.accessToken,
      refreshToken: tokens.refreshToken,
      idToken: null,
      expiresAt: tokens.expiresAt,
      orgId: null,
      userKey: 'u1:',
      scopes: [],
      updatedBy: 'app.test',
    });
  });

  it('rolls a sign-in back when the host refuses it', async () => {
    const { host, session, windowStore, persistentStore } = sessionFixture();
    const previous = tokenSet('u1', '1');
    session.storeLocal(previous, 'old name');
    windowStore.set(KEYS.avatarUrl, 'https://a/old.png');
    persistentStore.remove(KEYS.displayName);
    host.failNext('write_session_credential', 'session lock busy', 'session lock busy', 'session lock busy');
    const outcome = session.storeSession(tokenSet('u2', '1'), 'new name').catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(300);
    expect(await outcome).toBe('session lock busy');
    expect(session.storedTokens()).toEqual(previous);
    expect(session.currentUserKey()).toBe('u1:1');
    expect(windowStore.get(KEYS.displayName)).toBe('old name');
    expect(persistentStore.get(KEYS.displayName)).toBeNull();
    expect(windowStore.get(KEYS.avatarUrl)).toBe('https://a/old.png');
  });

  it('skips every host step outside the desktop host', async () => {
    const { host, session } = sessionFixture({ inHost: false });
    await session.storeSession(tokenSet('u1', '1'), 'name');
    expect(await session.reconcile()).toBe(true);
    expect(host.calls).toEqual([]);
  });
});

describe('reconcile with the host', () => {
  it('publishes the local session into an empty host store, once for the two events of one change', async () => {
    const { host, session } = sessionFixture({ inHost: true });
    const local = tokenSet('u1', '42');
    session.storeLocal(local);
    const { stop } = session.start();
    await settle();
    expect(host.writes()).toHaveLength(1);
    expect(host.writes()[0].expectedSession).toEqual({
      accessToken: null,
      refreshToken: null,
      userKey: null,
      updatedAt: null,
    });
    host.session = null; // the file vanished without an explicit sign-out
    host.emitChange();
    await settle();
    expect(host.writes()).toHaveLength(2);
    expect(host.writes()[1].accessToken).toBe(local.accessToken);
    stop();
  });

  it('signs this window out after an explicit sign-out elsewhere and does not write the session back', async () => {
    const { host, session } = sessionFixture();
    session.storeLocal(tokenSet('u1', '42'));
    session.start();
    await settle();
    host.clear();
    host.emitChange();
    await settle();
    expect(session.isSignedIn()).toBe(false);
    expect(session.storedTokens()).toBeNull();
    expect(host.session).toBeNull();
    expect(host.loggedOut).toBe(true);
  });

  it("adopts another user's session, clearing this user's data first", async () => {
    const { host, session, windowStore } = sessionFixture();
    session.storeLocal(tokenSet('u1', '42'), 'user one');
    const users: string[] = [];
    session.onUserChange((key) => users.push(key));
    const other = tokenSet('u2', '42');
    host.put(other);
    expect(await session.reconcile()).toBe(true);
    expect(session.storedTokens()).toEqual(other);
    expect(windowStore.get(KEYS.displayName)).toBeNull();
    expect(users).toEqual(['', 'u2:42']);
  });

  it('refreshes on start when only the refresh token of an earlier session is left', async () => {
    const { http, session, persistentStore } = sessionFixture({ inHost: false });
    persistentStore.set(KEYS.refreshToken, 'rt-old');
    persistentStore.set(KEYS.selectedOrgId, '42');
    http.on('POST /auth/refresh', json(200, { access_token: jwt({ sub: 'u1' }), expires_in: 600 }));
    expect(await session.reconcile()).toBe(true);
    expect(http.requests[0].body).toEqual({ organizationId: '42', refreshToken: 'rt-old' });
    expect(session.storedTokens()).toMatchObject({ refreshToken: 'rt-old', orgId: '42' });
  });
});

describe('refresh', () => {
  it('builds the new set from the answer with integer expiry and the used values as fallbacks', async () => {
    const { http, session, host } = sessionFixture();
    const local = tokenSet('u1', '42', { idToken: 'id-1', scopes: ['s1'] });
    session.storeLocal(local);
    host.put(local);
    const access = jwt({ sub: 'u1' });
    http.on('POST /auth/refresh', json(200, { access_token: access, expires_in: 0.0015 }));
    const next = await session.refresh();
    expect(next).toEqual({
      accessToken: access,
      refreshToken: local.refreshToken,
      idToken: 'id-1',
      expiresAt: Date.now() + 2,
      orgId: '42',
      scopes: ['s1'],
    });
    expect(session.storedTokens()).toEqual(next);
    expect(host.session?.accessToken).toBe(access);
  });

  it('shares one flight between identical requests', async () => {
    const { http, session } = sessionFixture({ inHost: false });
    session.storeLocal(tokenSet('u1', '42'));
    const answer = deferred<Response>();
    http.on('POST /auth/refresh', () => answer.promise);
    const first = session.refresh();
    const second = session.refresh();
    answer.resolve(json(200, { access_token: jwt({ sub: 'u1' }), expires_in: 60 }));
    expect(await first).toBe(await second);
    expect(http.count('POST /auth/refresh')).toBe(1);
  });

  it('adopts a newer host session when the service answers 401', async () => {
    const { http, host, session } = sessionFixture();
    const local = tokenSet('u1', '42');
    session.storeLocal(local);
    host.put(local);
    const newer = tokenSet('u1', '42', { expiresAt: local.expiresAt + 60_000 });
    // Another product refreshed (rotating the refresh token) while this request was under way.
    http.on('POST /auth/refresh', () => {
      host.put(newer);
      return json(401, { message: 'refresh token revoked' });
    });
    await expect(session.refresh()).resolves.toEqual(newer);
    expect(session.storedTokens()).toEqual(newer);
    expect(host.writes()).toHaveLength(0);
  });

  it('signs out when the service refuses the refresh token and the host has nothing newer', async () => {
    const { http, host, session, persistentStore } = sessionFixture();
    const local = tokenSet('u1', '42');
    session.storeLocal(local);
    host.put(local);
    http.on('POST /auth/refresh', json(401, {}));
    await expect(session.refresh()).rejects.toThrow(REFRESH_EXPIRED);
    expect(session.storedTokens()).toBeNull();
    expect(persistentStore.get(KEYS.refreshToken)).toBeNull();
  });

  it('reports other failure statuses without touching the session', async () => {
    const { http, session } = sessionFixture({ inHost: false });
    const local = tokenSet('u1', '42');
    session.storeLocal(local);
    http.on('POST /auth/refresh', json(503, {}));
    await expect(session.refresh()).rejects.toThrow(refreshTemporaryFailure(503));
    expect(session.storedTokens()).toEqual(local);
  });

  it('discards an answer that arrives after a sign-out', async () => {
    const { http, host, session, navigations } = sessionFixture();
    const local = tokenSet('u1', '42');
    session.storeLocal(local);
    host.put(local);
    const answer = deferred<Response>();
    http.on('POST /auth/refresh', () => answer.promise);
    http.on('POST /auth/logout', json(204, null));
    const refreshing = session.refresh().catch((e: Error) => e.message);
    await settle();
    await session.signOut();
    answer.resolve(json(200, { access_token: jwt({ sub: 'u1' }), refresh_token: 'rt-new', expires_in: 600 }));
    expect(await refreshing).toBe(STALE_REFRESH_RESPONSE);
    expect(session.storedTokens()).toBeNull();
    expect(host.session).toBeNull();
    expect(host.writes()).toHaveLength(0);
    expect(navigations).toEqual(['/login']);
  });

  it('reconciles and fails when another product changed the session during the request', async () => {
    const { http, host, session } = sessionFixture();
    const local = tokenSet('u1', '42');
    session.storeLocal(local);
    host.put(local);
    const elsewhere = tokenSet('u1', '42', { expiresAt: local.expiresAt - 1000 });
    http.on('POST /auth/refresh', () => {
      host.put(elsewhere);
      return json(200, { access_token: jwt({ sub: 'u1' }), refresh_token: 'rt-new', expires_in: 600 });
    });
    await expect(session.refresh()).rejects.toThrow(SESSION_CHANGED);
    await settle();
    expect(session.storedTokens()).toEqual(elsewhere);
  });

  it('runs on its own shortly before expiry, so a working window stays signed in', async () => {
    const { http, session } = sessionFixture({ inHost: false });
    session.storeLocal(tokenSet('u1', '42', { expiresAt: Date.now() + 100_000 }));
    http.on('POST /auth/refresh', () =>
      json(200, { access_token: jwt({ sub: 'u1', v: 2 }), refresh_token: 'rt-2', expires_in: 100 }),
    );
    await vi.advanceTimersByTimeAsync(79_000);
    expect(http.count('POST /auth/refresh')).toBe(0);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(http.count('POST /auth/refresh')).toBe(1);
    expect(session.storedTokens()?.refreshToken).toBe('rt-2');
    await vi.advanceTimersByTimeAsync(200_000);
    expect(session.isSignedIn()).toBe(true);
  });

  it.each([
    ['30 days', 30 * 86_400_000],
    ['just past the longest timer', 2 ** 31 - 1 + 30_000],
    ['a year', 365 * 86_400_000],
  ])('refreshes a token valid for %s once, a minute before expiry', async (_, lifetime) => {
    const { http, session } = sessionFixture({ inHost: false });
    const expiresAt = Date.now() + lifetime;
    let issued = 0;
    http.on('POST /auth/refresh', () =>
      json(200, { access_token: jwt({ sub: 'u1', v: ++issued }), expires_in: lifetime / 1000 }),
    );
    session.storeLocal(tokenSet('u1', '42', { expiresAt }));
    await vi.advanceTimersByTimeAsync(50);
    expect(http.count('POST /auth/refresh')).toBe(0);
    await vi.advanceTimersByTimeAsync(expiresAt - 60_000 - Date.now() - 1);
    expect(http.count('POST /auth/refresh')).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(http.count('POST /auth/refresh')).toBe(1);
    await vi.advanceTimersByTimeAsync(50);
    expect(http.count('POST /auth/refresh')).toBe(1);
    expect(session.isSignedIn()).toBe(true);
  });

  it('gives a lapsed session one more chance through the host before showing sign-in', async () => {
    const { host, session } = sessionFixture();
    const local = tokenSet('u1', '42', { expiresAt: Date.now() + 10_000, refreshToken: '' });
    session.storeLocal(local);
    host.put(local);
    session.start();
    await settle();
    const renewed = tokenSet('u1', '42');
    host.put(renewed); // another product refreshed; its watcher event is still on the way
    await vi.advanceTimersByTimeAsync(10_001);
    expect(session.storedTokens()).toEqual(renewed);
    expect(session.isSignedIn()).toBe(true);
  });
});

describe('session check and refresh together', () => {
  /** A local session that has just expired, the same one in the host, and a refresh token to renew it. */
  function expiredEverywhere() {
    const fixture = sessionFixture();
    const local = tokenSet('u1', '42', { expiresAt: Date.now() - 1000 });
    fixture.session.storeLocal(local);
    fixture.host.put(local);
    // Another product refreshes while this window's refresh is under way: the guarded publish is refused.
    const elsewhere = tokenSet('u1', '42');
    fixture.http.on('POST /auth/refresh', () => {
      fixture.host.put(elsewhere);
      return json(200, { access_token: jwt({ sub: 'u1' }), refresh_token: 'rt-new', expires_in: 600 });
    });
    return { ...fixture, elsewhere };
  }

  it("adopts the other product's session at start instead of waiting on itself", async () => {
    const { session, host, elsewhere } = expiredEverywhere();
    const { ready, stop } = session.start();
    let answer: boolean | undefined;
    void ready.then((value) => (answer = value));
    await vi.advanceTimersByTimeAsync(1000);
    expect(answer).toBe(true);
    expect(session.storedTokens()).toEqual(elsewhere);
    // Later host events are still followed.
    host.clear();
    host.emitChange();
    await settle();
    expect(session.isSignedIn()).toBe(false);
    stop();
  });

  it('adopts it at the expiry timer, and the window leaves the wait', async () => {
    const { session, http, host } = sessionFixture();
    const local = tokenSet('u1', '42', { expiresAt: Date.now() + 10_000 });
    session.storeLocal(local);
    host.put(local);
    const elsewhere = tokenSet('u1', '42');
    // The refresh before expiry fails for a while; the one the expiry check starts meets the other product.
    let calls = 0;
    http.on('POST /auth/refresh', () => {
      if (++calls === 1) return json(503, {});
      host.put(elsewhere);
      return json(200, { access_token: jwt({ sub: 'u1' }), refresh_token: 'rt-new', expires_in: 600 });
    });
    const { stop } = session.start();
    await settle();
    await vi.advanceTimersByTimeAsync(10_001);
    await vi.advanceTimersByTimeAsync(1000);
    expect(session.recovering).toBe(false);
    expect(session.storedTokens()).toEqual(elsewhere);
    stop();
  });

  it("answers a request's 401 after adopting the session another product renewed meanwhile", async () => {
    const { session, elsewhere } = expiredEverywhere();
    const recovered = session.recoverFromUnauthorized();
    await vi.advanceTimersByTimeAsync(1000);
    expect(await recovered).toBe(true);
    expect(session.currentToken()).toBe(elsewhere.accessToken);
  });
});

describe('sign-out', () => {
  it('clears the host and this window, tells the service and returns to sign-in', async () => {
    const { http, host, session, persistentStore, navigations } = sessionFixture();
    const local = tokenSet('u1', '42');
    await session.storeSession(local, 'demo · admin');
    http.on('POST /auth/logout', json(500, {}));
    await session.signOut('/login');
    expect(host.loggedOut).toBe(true);
    expect(session.storedTokens()).toBeNull();
    expect(persistentStore.get(KEYS.refreshToken)).toBeNull();
    expect(persistentStore.get(KEYS.displayName)).toBeNull();
    expect(http.count('POST /auth/logout')).toBe(1);
    expect(navigations).toEqual(['/login']);
  });

  it('keeps the session when the host cannot clear the shared file', async () => {
    const { host, session } = sessionFixture();
    await session.storeSession(tokenSet('u1', '42'), 'n');
    host.failNext('clear_session_credential', 'access denied');
    await expect(session.signOut()).rejects.toThrow('access denied');
    expect(session.isSignedIn()).toBe(true);
  });
});
