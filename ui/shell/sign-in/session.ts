import { HostCommandQueue, errorText } from './host-queue';
import type { Clock, HostPort, HttpPort, KeyValueStore, TimerHandle } from './ports';
import { KEYS } from './storage';
import {
  decodeJwtPayload,
  parseTokenSet,
  tokenSetFromAnswer,
  tokenUserKey,
  userKeyOf,
  type TokenAnswer,
  type TokenSet,
} from './tokens';

export const SESSION_CHANGED = 'session changed';
export const STALE_REFRESH_REQUEST = '会话已变更，忽略旧续期请求';
export const STALE_REFRESH_RESPONSE = '会话已变更，忽略旧续期响应';
export const REFRESH_EXPIRED = '会话已过期，请重新登录';
export const refreshTemporaryFailure = (status: number) => `会话续期暂时失败（HTTP ${status}），请稍后重试`;

/** Requests still carry a token set this long after its expiry. */
const REQUEST_GRACE_MS = 30_000;
/** A token set adopted from the host must stay valid this long, or it is refreshed at once. */
const ADOPT_MIN_VALIDITY_MS = 30_000;
/** The scheduled refresh runs this long before expiry (at most a fifth of the lifetime). */
const REFRESH_LEAD_MS = 60_000;
const REFRESH_RETRY_MS = 10_000;
/** Timers fire at once when asked for more than this (2^31 − 1 ms, about 24.8 days). */
export const LONGEST_TIMER_MS = 2 ** 31 - 1;

/** What the host answers to `read_session_credential`. */
export interface HostCredential {
  loggedOut?: boolean;
  accessToken?: string | null;
  refreshToken?: string | null;
  idToken?: string | null;
  expiresAt?: number | null;
  orgId?: string | null;
  userKey?: string | null;
  scopes?: string[] | null;
  updatedBy?: string | null;
  updatedAt?: number | null;
}

export interface SessionWriteGuard {
  accessToken: string | null;
  refreshToken: string | null;
  userKey: string | null;
  updatedAt: number | null;
}

const EMPTY_GUARD: SessionWriteGuard = {
  accessToken: null,
  refreshToken: null,
  userKey: null,
  updatedAt: null,
};

export interface SessionDeps {
  host: HostPort;
  http: HttpPort;
  /** Per-window storage (ends with the window). */
  windowStore: KeyValueStore;
  /** Persistent storage (survives restarts). */
  persistentStore: KeyValueStore;
  clock: Clock;
  /** Host name of the page's address; the writer name in the shared session file. */
  pageHost: () => string;
  /** Navigates the whole page. */
  navigate: (url: string) => void;
  log?: (...args: unknown[]) => void;
}

type Listener<T> = (value: T) => void;

function sameScopes(a: unknown, b: unknown): boolean {
  return JSON.stringify(a ?? []) === JSON.stringify(b ?? []);
}

/**
 * The window's signed-in session: the token set in web-view storage, mirrored into the shared session
 * file through the host. Every asynchronous step records the epoch when it starts and drops its result
 * when the local session changed meanwhile.
 */
export class SessionState {
  readonly queue: HostCommandQueue;
  private epochCounter = 0;
  private readonly sessionListeners = new Set<Listener<TokenSet | null>>();
  private readonly userListeners = new Set<Listener<string>>();
  private readonly renderListeners = new Set<() => void>();
  private readonly flights = new Map<string, Promise<TokenSet>>();
  private reconcileRunning: Promise<boolean> | null = null;
  private reconcileAgain = false;
  private refreshTimer: TimerHandle | null = null;
  private expiryTimer: TimerHandle | null = null;
  private recoveringFlag = false;
  private signInCount = 0;
  private renderVersion = 0;

  constructor(private readonly deps: SessionDeps) {
    this.queue = new HostCommandQueue(deps.host, deps.clock);
  }

  // ---- reading -------------------------------------------------------------------------------------

  get epoch(): number {
    return this.epochCounter;
  }

  /** Starts a new epoch (the start of a sign-in or hand-off); answers it. */
  beginEpoch(): number {
    return ++this.epochCounter;
  }

  storedTokens(): TokenSet | null {
    return parseTokenSet(this.deps.windowStore.get(KEYS.tokens));
  }

  /** The token set requests use: offered until 30 s after its expiry. */
  currentTokens(): TokenSet | null {
    const stored = this.storedTokens();
    return stored && stored.expiresAt > this.deps.clock.now() - REQUEST_GRACE_MS ? stored : null;
  }

  isSignedIn(): boolean {
    const current = this.currentTokens();
    return !!current && current.expiresAt > this.deps.clock.now();
  }

  currentToken(): string | null {
    return this.currentTokens()?.accessToken || null;
  }

  currentOrgId(): string | null {
    return this.currentTokens()?.orgId || null;
  }

  currentUserKey(): string {
    const stored = this.storedTokens();
    return stored ? tokenUserKey(stored) : (this.deps.persistentStore.get(KEYS.sessionUserKey) ?? '');
  }

  scopes(): string[] {
    return this.storedTokens()?.scopes ?? [];
  }

  hasAnyScope(...wanted: string[]): boolean {
    if (!this.isSignedIn()) return false;
    if (wanted.length === 0) return true;
    const held = this.scopes();
    return wanted.some((scope) => held.includes(scope));
  }

  /** Decoded identity token, else access token (name and organisations for the shell). */
  user(): Record<string, unknown> | null {
    const stored = this.storedTokens();
    if (!stored) return null;
    return decodeJwtPayload(stored.idToken) ?? decodeJwtPayload(stored.accessToken);
  }

  displayName(): string | null {
    return this.deps.windowStore.get(KEYS.displayName) ?? this.deps.persistentStore.get(KEYS.displayName);
  }

  /** True while the window re-checks the shared session after its token set expired. */
  get recovering(): boolean {
    return this.recoveringFlag;
  }

  /** True while a sign-in stores its session; the sign-in page stays up until it has finished. */
  get signInPending(): boolean {
    return this.signInCount > 0;
  }

  async whileSigningIn<T>(work: () => Promise<T>): Promise<T> {
    this.signInCount++;
    this.rerender();
    try {
      return await work();
    } finally {
      this.signInCount--;
      this.rerender();
    }
  }

  // ---- listeners -----------------------------------------------------------------------------------

  onSessionChange(listener: Listener<TokenSet | null>): () => void {
    this.sessionListeners.add(listener);
    return () => this.sessionListeners.delete(listener);
  }

  onUserChange(listener: Listener<string>): () => void {
    this.userListeners.add(listener);
    return () => this.userListeners.delete(listener);
  }

  /** For views: called on every change, including the passing of the expiry. */
  subscribe = (listener: () => void): (() => void) => {
    this.renderListeners.add(listener);
    return () => this.renderListeners.delete(listener);
  };

  /** Changes whenever a view should re-read the session. */
  getVersion = (): number => this.renderVersion;

  private rerender(): void {
    this.renderVersion++;
    for (const listener of [...this.renderListeners]) listener();
  }

  private notify(previousUserKey: string): void {
    const tokens = this.storedTokens();
    for (const listener of [...this.sessionListeners]) listener(tokens);
    const userKey = this.currentUserKey();
    if (userKey !== previousUserKey) for (const listener of [...this.userListeners]) listener(userKey);
    this.scheduleTimers();
    this.rerender();
  }

  // ---- local storage -------------------------------------------------------------------------------

  /** Stores the token set in this window; answers the publish to the host (resolved when not publishing). */
  storeLocal(tokens: TokenSet, displayName?: string | null, publish = false): Promise<void> {
    const previousUserKey = this.currentUserKey();
    this.epochCounter++;
    const { windowStore, persistentStore } = this.deps;
    windowStore.set(KEYS.tokens, JSON.stringify(tokens));
    if (displayName) {
      windowStore.set(KEYS.displayName, displayName);
      persistentStore.set(KEYS.displayName, displayName);
    }
    if (tokens.refreshToken) persistentStore.set(KEYS.refreshToken, tokens.refreshToken);
    persistentStore.set(KEYS.sessionUserKey, tokenUserKey(tokens));
    if (tokens.orgId) persistentStore.set(KEYS.selectedOrgId, tokens.orgId);
    const published =
      publish && tokens.accessToken && tokens.refreshToken && Number.isFinite(tokens.expiresAt)
        ? this.publish(tokens)
        : Promise.resolve();
    // The caller decides whether a failed publish matters; an unobserved one must not surface.
    published.catch(() => undefined);
    this.notify(previousUserKey);
    return published;
  }

  clearLocal(): void {
    const previousUserKey = this.currentUserKey();
    this.epochCounter++;
    const { windowStore, persistentStore } = this.deps;
    persistentStore.remove(KEYS.refreshToken);
    persistentStore.remove(KEYS.selectedOrgId);
    persistentStore.remove(KEYS.sessionUserKey);
    windowStore.remove(KEYS.tokens);
    for (const key of [KEYS.displayName, KEYS.avatarUrl]) {
      windowStore.remove(key);
      persistentStore.remove(key);
    }
    windowStore.remove(KEYS.authSource);
    this.notify(previousUserKey);
  }

  // ---- host ----------------------------------------------------------------------------------------

  publish(tokens: TokenSet, guard?: SessionWriteGuard): Promise<void> {
    const args: Record<string, unknown> = {
      accessToken: tokens.accessToken,
      refreshToken: tokens.refreshToken,
      idToken: tokens.idToken || null,
      expiresAt: tokens.expiresAt,
      orgId: tokens.orgId || null,
      userKey: tokenUserKey(tokens),
      scopes: tokens.scopes ?? [],
      updatedBy: this.deps.pageHost() || 'desktop',
    };
    if (guard) args.expectedSession = guard;
    return this.queue.run('write_session_credential', args).then(() => undefined);
  }

  private async readHost(): Promise<HostCredential | null> {
    await this.queue.idle();
    const answer = await this.queue.run<HostCredential | null>('read_session_credential');
    return answer && typeof answer === 'object' ? answer : null;
  }

  /**
   * What this window believes the shared session is, for a guarded write. Without `force` a host
   * holding another user's session (or signed out explicitly) signs this window out.
   */
  async readGuard(force: boolean): Promise<SessionWriteGuard | undefined> {
    if (!this.deps.host.available) return undefined;
    await this.queue.idle();
    const answer = await this.queue.run<HostCredential | null>('read_session_credential');
    if (answer === undefined) return undefined; // host without the command
    const host = answer && typeof answer === 'object' ? answer : null;
    const otherUser =
      !force && !!host?.accessToken && userKeyOf(host.accessToken, host.orgId) !== this.currentUserKey();
    if (host?.loggedOut || otherUser) {
      if (!force) this.clearLocal();
      throw new Error(SESSION_CHANGED);
    }
    return {
      accessToken: host?.accessToken ?? null,
      refreshToken: host?.refreshToken ?? null,
      userKey: host?.accessToken ? host.userKey || userKeyOf(host.accessToken, host.orgId) : null,
      updatedAt: host?.updatedAt ?? null,
    };
  }

  /** After a sign-in: store, publish, and roll back if the host refuses the session. */
  async storeSession(tokens: TokenSet, displayName: string): Promise<void> {
    const { windowStore, persistentStore } = this.deps;
    const previousTokens = this.storedTokens();
    const remembered = [KEYS.displayName, KEYS.avatarUrl, KEYS.authSource].flatMap((key) => [
      { store: windowStore, key, value: windowStore.get(key) },
      { store: persistentStore, key, value: persistentStore.get(key) },
    ]);
    const published = this.storeLocal(tokens, displayName, true);
    const epoch = this.epochCounter;
    try {
      await published;
    } catch (error) {
      if (this.epochCounter === epoch) {
        const previousUserKey = this.currentUserKey();
        if (previousTokens) this.storeLocal(previousTokens, null, false);
        else this.clearLocal();
        for (const { store, key, value } of remembered) {
          if (value === null) store.remove(key);
          else store.set(key, value);
        }
        this.notify(previousUserKey);
      }
      throw error;
    }
  }

  // ---- reconcile -----------------------------------------------------------------------------------

  /**
   * Adopts, publishes or drops the session according to the shared file; answers whether the window
   * is signed in afterwards. Calls that arrive while one runs share a single follow-up run, so the two
   * events of one change lead to one read after the change, and every caller gets the answer of the
   * last run. Nothing this runs may wait for it (a refresh only asks for a follow-up run).
   */
  reconcile(): Promise<boolean> {
    this.reconcileAgain = true;
    this.reconcileRunning ??= (async () => {
      let signedIn = false;
      try {
        while (this.reconcileAgain) {
          this.reconcileAgain = false;
          signedIn = await this.reconcileOnce();
        }
      } finally {
        this.reconcileRunning = null;
      }
      return signedIn;
    })();
    return this.reconcileRunning;
  }

  private async reconcileOnce(): Promise<boolean> {
    const epoch = this.epochCounter;
    try {
      const host = await this.readHost();
      if (this.epochCounter !== epoch) return this.isSignedIn();
      if (host?.loggedOut) {
        this.clearLocal();
        return false;
      }
      const local = this.storedTokens();
      if (!host?.accessToken && this.isSignedIn() && local) {
        // The host writes this only into an empty store that was not signed out explicitly.
        await this.publish(local, EMPTY_GUARD);
        return true;
      }
      if (host?.accessToken && host.refreshToken && host.orgId && Number.isFinite(host.expiresAt)) {
        const adopted: TokenSet = {
          accessToken: host.accessToken,
          refreshToken: host.refreshToken,
          idToken: host.idToken ?? '',
          expiresAt: host.expiresAt as number,
          orgId: host.orgId,
          scopes: Array.isArray(host.scopes) ? host.scopes : [],
        };
        const differs =
          !local ||
          local.accessToken !== adopted.accessToken ||
          local.refreshToken !== adopted.refreshToken ||
          local.orgId !== adopted.orgId ||
          local.expiresAt !== adopted.expiresAt ||
          local.idToken !== adopted.idToken ||
          !sameScopes(local.scopes, adopted.scopes);
        if (differs) {
          if (tokenUserKey(adopted) !== this.currentUserKey()) this.clearLocal();
          this.storeLocal(adopted, null, false);
        }
        if (this.isSignedIn()) return true;
      }
    } catch (error) {
      this.deps.log?.('session reconcile failed:', errorText(error));
    }
    if (this.epochCounter !== epoch && !this.storedTokens()) return false;
    if (this.isSignedIn()) return true;
    if (!this.deps.persistentStore.get(KEYS.refreshToken)) return false;
    try {
      await this.refresh();
      return true;
    } catch {
      return false;
    }
  }

  // ---- refresh -------------------------------------------------------------------------------------

  /** Obtains a new token set. Identical requests (base, organisation, refresh token, epoch) share one flight. */
  refresh(orgId?: string): Promise<TokenSet> {
    const stored = this.storedTokens();
    const organisation = orgId ?? (stored?.orgId || this.deps.persistentStore.get(KEYS.selectedOrgId) || '');
    const refreshToken = stored?.refreshToken || this.deps.persistentStore.get(KEYS.refreshToken) || '';
    const key = JSON.stringify([this.deps.http.restBase, organisation, refreshToken, this.epochCounter]);
    let flight = this.flights.get(key);
    if (!flight) {
      flight = this.refreshFlight(organisation, refreshToken).finally(() => this.flights.delete(key));
      this.flights.set(key, flight);
    }
    return flight;
  }

  /** Takes the host's newer token set of the same user and organisation, if there is one. */
  private async adoptFromHost(orgId: string, epoch: number): Promise<TokenSet | null> {
    const host = await this.readHost();
    if (this.epochCounter !== epoch) return null;
    if (!host || host.loggedOut || !host.accessToken || !host.refreshToken) return null;
    const local = this.storedTokens();
    const candidate: TokenSet = {
      accessToken: host.accessToken,
      refreshToken: host.refreshToken,
      idToken: host.idToken || local?.idToken || '',
      expiresAt: typeof host.expiresAt === 'number' ? host.expiresAt : NaN,
      orgId: host.orgId ?? '',
      scopes: Array.isArray(host.scopes) ? host.scopes : [],
    };
    const localRefreshToken = local?.refreshToken || this.deps.persistentStore.get(KEYS.refreshToken) || '';
    if (
      tokenUserKey(candidate) !== this.currentUserKey() ||
      candidate.orgId !== orgId ||
      !(candidate.expiresAt >= (local?.expiresAt ?? -Infinity)) ||
      candidate.refreshToken === localRefreshToken
    ) {
      return null;
    }
    this.storeLocal(candidate, null, false);
    return candidate;
  }

  private async refreshFlight(orgId: string, initialRefreshToken: string): Promise<TokenSet> {
    const { host, clock } = this.deps;
    let epoch = this.epochCounter;
    let refreshToken = initialRefreshToken;
    const validLongEnough = (tokens: TokenSet) => tokens.expiresAt > clock.now() + ADOPT_MIN_VALIDITY_MS;

    if (host.available) {
      const adopted = await this.adoptFromHost(orgId, epoch);
      if (adopted) {
        if (validLongEnough(adopted)) return adopted;
        epoch = this.epochCounter;
        refreshToken = adopted.refreshToken;
      } else if (this.epochCounter !== epoch) {
        throw new Error(STALE_REFRESH_REQUEST);
      }
    }

    // One more round is allowed when a 401 turns up a host session that itself needs refreshing.
    for (let round = 0; ; round++) {
      const guard = await this.readGuard(false);
      if (this.epochCounter !== epoch) throw new Error(STALE_REFRESH_REQUEST);

      const body: Record<string, string> = { organizationId: orgId };
      if (refreshToken) body.refreshToken = refreshToken;
      const response = await this.deps.http.fetch(`${this.deps.http.restBase}/auth/refresh`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
        credentials: 'include',
      });

      if (response.status === 401) {
        if (this.epochCounter !== epoch) throw new Error(STALE_REFRESH_RESPONSE);
        const adopted = host.available ? await this.adoptFromHost(orgId, epoch) : null;
        if (adopted) {
          if (validLongEnough(adopted) || round > 0) return adopted;
          epoch = this.epochCounter;
          refreshToken = adopted.refreshToken;
          continue;
        }
        if (this.epochCounter !== epoch) throw new Error(STALE_REFRESH_RESPONSE);
        this.clearLocal();
        this.deps.persistentStore.remove(KEYS.refreshToken);
        throw new Error(REFRESH_EXPIRED);
      }
      if (!response.ok) throw new Error(refreshTemporaryFailure(response.status));
      if (this.epochCounter !== epoch) throw new Error(STALE_REFRESH_RESPONSE);

      const answer = (await response.json()) as TokenAnswer;
      if (this.epochCounter !== epoch) throw new Error(STALE_REFRESH_RESPONSE);
      const stored = this.storedTokens();
      const next = tokenSetFromAnswer(answer, clock.now(), {
        refreshToken,
        idToken: stored?.idToken,
        orgId,
        scopes: stored?.scopes,
      });

      try {
        await this.publish(next, guard);
      } catch (error) {
        // Another product wrote meanwhile: the session check adopts what it wrote. It is not waited
        // for here, as it may itself be waiting for this refresh.
        if (errorText(error).includes(SESSION_CHANGED) && this.epochCounter === epoch) void this.reconcile();
        throw error;
      }
      if (this.epochCounter !== epoch) throw new Error(STALE_REFRESH_RESPONSE);
      this.storeLocal(next, null, false);
      return next;
    }
  }

  /**
   * For requests answered 401: refreshes once (sharing any refresh in flight); answers whether a fresh
   * token set is now stored, so the caller may repeat its request once.
   */
  async recoverFromUnauthorized(): Promise<boolean> {
    const hasRefreshToken =
      !!this.storedTokens()?.refreshToken || !!this.deps.persistentStore.get(KEYS.refreshToken);
    if (!hasRefreshToken) return false;
    try {
      await this.refresh();
      return true;
    } catch (error) {
      this.deps.log?.('session refresh after 401 failed:', errorText(error));
      // Another product renewed the session meanwhile; the request may go again with that one.
      if (errorText(error).includes(SESSION_CHANGED)) return this.reconcile();
      return false;
    }
  }

  // ---- sign-out ------------------------------------------------------------------------------------

  async signOut(redirectTo = '/login', afterClear?: () => void): Promise<void> {
    let epoch = ++this.epochCounter;
    await this.queue.run('clear_session_credential');
    if (this.epochCounter !== epoch) return;
    this.clearLocal();
    this.deps.persistentStore.remove(KEYS.selectedOrgId);
    this.deps.persistentStore.remove(KEYS.refreshToken);
    epoch = this.epochCounter;
    afterClear?.();
    if (this.epochCounter !== epoch) return;
    try {
      await this.deps.http.fetch(`${this.deps.http.restBase}/auth/logout`, {
        method: 'POST',
        credentials: 'include',
      });
    } catch {
      // The service forgets the session on its own; signing out here must not depend on it.
    }
    if (this.epochCounter === epoch) this.deps.navigate(redirectTo);
  }

  // ---- timers --------------------------------------------------------------------------------------

  /**
   * Keeps a working window signed in: a refresh shortly before expiry, and at expiry (should that
   * refresh have failed) one more look at the shared session before the window falls back to sign-in.
   */
  private scheduleTimers(retryIn?: number): void {
    const { clock } = this.deps;
    if (this.refreshTimer !== null) clock.clearTimeout(this.refreshTimer);
    if (this.expiryTimer !== null) clock.clearTimeout(this.expiryTimer);
    this.refreshTimer = this.expiryTimer = null;
    const stored = this.storedTokens();
    if (!stored || !Number.isFinite(stored.expiresAt)) return;
    const remaining = stored.expiresAt - clock.now();
    if (remaining <= 0) return;
    if (stored.refreshToken) {
      const lead = Math.min(REFRESH_LEAD_MS, remaining / 5);
      const delay = retryIn ?? Math.max(0, remaining - lead);
      // A refresh beyond a timer's reach is planned again by the expiry timer below, which then
      // fires well before it.
      if (delay < remaining && delay <= LONGEST_TIMER_MS) {
        const epoch = this.epochCounter;
        this.refreshTimer = clock.setTimeout(() => {
          this.refreshTimer = null;
          this.refresh().catch((error) => {
            this.deps.log?.('scheduled session refresh failed:', errorText(error));
            if (this.epochCounter === epoch) this.scheduleTimers(REFRESH_RETRY_MS);
          });
        }, delay);
      }
    }
    // A long-lived token: the timer wakes up once it can reach no further and plans again.
    const capped = remaining + 1 > LONGEST_TIMER_MS;
    this.expiryTimer = clock.setTimeout(
      () => {
        this.expiryTimer = null;
        if (capped) this.scheduleTimers();
        else this.recoverAfterExpiry();
      },
      capped ? LONGEST_TIMER_MS : remaining + 1,
    );
  }

  private recoverAfterExpiry(): void {
    if (this.isSignedIn() || this.recoveringFlag) return;
    this.recoveringFlag = true;
    this.rerender();
    this.reconcile()
      .catch(() => false)
      .finally(() => {
        this.recoveringFlag = false;
        this.rerender();
      });
  }

  /** Subscribes to the host's session events and reconciles once; answers the stop function. */
  start(): { ready: Promise<boolean>; stop: () => void } {
    const unlisten = ['velmor-session-changed', 'velmor-identity-changed'].map((event) =>
      this.deps.host.listen(event, () => void this.reconcile()),
    );
    const ready = this.reconcile();
    this.scheduleTimers();
    return {
      ready,
      stop: () => {
        unlisten.forEach((stop) => stop());
        if (this.refreshTimer !== null) this.deps.clock.clearTimeout(this.refreshTimer);
        if (this.expiryTimer !== null) this.deps.clock.clearTimeout(this.expiryTimer);
        this.refreshTimer = this.expiryTimer = null;
      },
    };
  }
}
