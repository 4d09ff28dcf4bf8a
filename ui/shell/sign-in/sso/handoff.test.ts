import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { systemClock } from '../ports';
import { jwt } from '../testing/fake-host';
import { deferred, json } from '../testing/fake-http';
import { sessionFixture, tokenSet } from '../testing/session-fixture';
import { userKeyOf } from '../tokens';
import { handoffSignIn } from './handoff';

const TICKET = 'a'.repeat(40);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2030-01-01T00:00:00Z'));
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function answer(overrides: Record<string, unknown> = {}) {
  return {
    access_token: jwt({ sub: 'u1' }),
    refresh_token: 'rt-1',
    id_token: 'id-1',
    expires_in: 3600,
    org_id: '42',
    scopes: ['launcher:vezade:read'],
    ...overrides,
  };
}

function setup(body: unknown = answer(), status = 200) {
  const f = sessionFixture();
  f.http.on('POST /auth/launcher-handoff', () => json(status, body));
  const run = () => handoffSignIn({ ...f, clock: systemClock }, TICKET);
  return { ...f, run };
}

describe('launcher hand-off', () => {
  it('signs in: guarded publish to the host, local session, the CLI config call', async () => {
    const f = setup();
    expect(await f.run()).toBe(true);
    expect(f.http.requests[0].body).toEqual({ ticket: TICKET, productId: 'vezade' });
    const [write] = f.host.writes();
    expect(write.expectedSession).toEqual({
      accessToken: null,
      refreshToken: null,
      userKey: null,
      updatedAt: null,
    });
    expect(write.userKey).toBe('u1:42');
    expect(f.session.isSignedIn()).toBe(true);
    expect(f.session.storedTokens()).toMatchObject({ refreshToken: 'rt-1', orgId: '42', idToken: 'id-1' });
    expect(f.session.storedTokens()!.expiresAt).toBe(Date.now() + 3_600_000);
    expect(f.host.calls.map((c) => c.command)).toContain('save_cli_config');
    // Only one publish: the local store does not publish again.
    expect(f.host.writes()).toHaveLength(1);
  });

  it('takes expires_at when the service sends it', async () => {
    const expiresAt = Date.now() + 120_000;
    const f = setup(answer({ expires_at: expiresAt, expires_in: 5 }));
    expect(await f.run()).toBe(true);
    expect(f.session.storedTokens()!.expiresAt).toBe(expiresAt);
  });

  it.each([
    ['no access token', answer({ access_token: undefined })],
    ['no refresh token', answer({ refresh_token: '' })],
    ['no organisation', answer({ org_id: null })],
    ['expires_at in the past', answer({ expires_at: Date.now() - 1 })],
    ['no lifetime at all', answer({ expires_in: undefined })],
    ['neither admin nor the product scope', answer({ scopes: ['launcher:portal:read'] })],
  ])('refuses an answer with %s and changes nothing', async (_, body) => {
    const f = setup(body);
    expect(await f.run()).toBe(false);
    expect(f.host.writes()).toEqual([]);
    expect(f.session.storedTokens()).toBeNull();
  });

  it('refuses when the service refuses the ticket', async () => {
    const f = setup({ message: '交接票据无效、已过期或已使用' }, 401);
    expect(await f.run()).toBe(false);
    expect(f.host.writes()).toEqual([]);
  });

  it('refuses after an explicit sign-out in another product, without asking the service', async () => {
    const f = setup();
    f.host.clear();
    expect(await f.run()).toBe(false);
    expect(f.http.requests).toEqual([]);
    expect(f.host.loggedOut).toBe(true);
  });

  it("never replaces another user's shared session, and signs nobody in here", async () => {
    const f = setup();
    const other = tokenSet('u2', '42');
    f.host.put({ ...other, userKey: userKeyOf(other.accessToken, '42') });
    const before = { ...f.host.session };
    expect(await f.run()).toBe(false);
    expect(f.host.session).toEqual(before);
    expect(f.session.storedTokens()).toBeNull();
  });

  it("replaces the same user's older shared session", async () => {
    const f = setup();
    const mine = tokenSet('u1', '42', { expiresAt: Date.now() + 60_000 });
    f.host.put({ ...mine, userKey: 'u1:42' });
    expect(await f.run()).toBe(true);
    expect(f.host.session?.refreshToken).toBe('rt-1');
  });

  it('gives up when the local session changes while the service answers', async () => {
    const f = setup();
    const answered = deferred<Response>();
    f.http.on('POST /auth/launcher-handoff', () => answered.promise);
    const running = f.run();
    await vi.advanceTimersByTimeAsync(0);
    f.session.storeLocal(tokenSet('u3', '7'));
    answered.resolve(json(200, answer()));
    expect(await running).toBe(false);
    expect(f.host.writes()).toEqual([]);
    expect(f.session.currentUserKey()).toMatch(/^u3:/);
  });

  it('fails when another product writes between the guard read and the publish', async () => {
    const f = setup();
    const answered = deferred<Response>();
    f.http.on('POST /auth/launcher-handoff', () => answered.promise);
    const running = f.run();
    await vi.advanceTimersByTimeAsync(0);
    const mine = tokenSet('u1', '42');
    f.host.put({ ...mine, userKey: 'u1:42' });
    answered.resolve(json(200, answer()));
    expect(await running).toBe(false);
    expect(f.host.session?.accessToken).toBe(mine.accessToken);
    expect(f.session.storedTokens()).toBeNull();
  });
});
