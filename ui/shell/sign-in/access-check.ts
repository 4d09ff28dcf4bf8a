import type { Clock, HttpPort, TimerHandle } from './ports';
import type { SessionState } from './session';
import { PRODUCT_ID, SCOPE_DENIED_TEXT } from './tokens';

export const ACCESS_TEXTS = {
  denied: SCOPE_DENIED_TEXT,
  unavailable: '暂时无法验证应用授权，请重试。',
  invalid: '应用授权验证失败，请重试。',
  timeout: '应用授权验证超时，请重试。',
} as const;

const CHECK_TIMEOUT_MS = 10_000;
const RECHECK_EVERY_MS = 60_000;

export type AccessResult = { granted: true } | { granted: false; message: string };

/** What the gate shows: the interface (not signed in or access granted), the wait, or the refusal. */
export type AccessView =
  { kind: 'open' } | { kind: 'checking' } | { kind: 'denied'; message: string; rechecking: boolean };

/**
 * Asks the service once whether the signed-in user may use this product; a 401 gets one refresh of
 * the session and one more try.
 */
export async function checkProductAccess(
  session: SessionState,
  http: HttpPort,
  clock: Clock,
  productId = PRODUCT_ID,
): Promise<AccessResult> {
  const controller = new AbortController();
  let timedOut = false;
  const timer = clock.setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, CHECK_TIMEOUT_MS);
  const send = () => {
    const headers: Record<string, string> = {};
    const token = session.currentToken();
    const org = session.currentOrgId();
    if (token) headers.Authorization = `Bearer ${token}`;
    if (org) headers['X-Enterprise-Id'] = org;
    return http.fetch(`${http.restBase}/platform/products/${encodeURIComponent(productId)}/access`, {
      headers,
      credentials: 'include',
      signal: controller.signal,
    });
  };
  try {
    let response = await send();
    if (response.status === 401 && (await session.recoverFromUnauthorized())) response = await send();
    if (response.status === 403) return { granted: false, message: ACCESS_TEXTS.denied };
    if (!response.ok) return { granted: false, message: ACCESS_TEXTS.unavailable };
    const answer = (await response.json()) as { productId?: unknown; authorized?: unknown } | null;
    if (answer?.productId !== productId || answer.authorized !== true) {
      return { granted: false, message: ACCESS_TEXTS.invalid };
    }
    return { granted: true };
  } catch {
    return { granted: false, message: timedOut ? ACCESS_TEXTS.timeout : ACCESS_TEXTS.unavailable };
  } finally {
    clock.clearTimeout(timer);
  }
}

/**
 * Keeps the access result for the current product, user and scopes, checking again when they or the
 * session change, every minute and when the window gains focus.
 */
export class AccessGate {
  private readonly results = new Map<string, AccessResult>();
  private latest = 0;
  private running = false;
  private view: AccessView = { kind: 'open' };
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly session: SessionState,
    private readonly http: HttpPort,
    private readonly clock: Clock,
    private readonly productId = PRODUCT_ID,
  ) {}

  private combination(): string {
    return JSON.stringify([this.productId, this.session.currentUserKey(), this.session.scopes()]);
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getView = (): AccessView => this.view;

  private update(): void {
    const signedIn = this.session.isSignedIn() && !this.session.signInPending;
    const result = signedIn ? this.results.get(this.combination()) : undefined;
    const next: AccessView = !signedIn
      ? { kind: 'open' }
      : !result
        ? { kind: 'checking' }
        : result.granted
          ? { kind: 'open' }
          : { kind: 'denied', message: result.message, rechecking: this.running };
    if (JSON.stringify(next) === JSON.stringify(this.view)) return;
    this.view = next;
    for (const listener of [...this.listeners]) listener();
  }

  /** Runs the check now; a newer check makes the older one's result irrelevant. */
  async check(): Promise<void> {
    if (!this.session.isSignedIn() || this.session.signInPending) {
      this.update();
      return;
    }
    const id = ++this.latest;
    const key = this.combination();
    this.running = true;
    this.update();
    const result = await checkProductAccess(this.session, this.http, this.clock, this.productId);
    if (id !== this.latest) return;
    this.running = false;
    this.results.set(key, result);
    this.update();
  }

  start(window?: Pick<Window, 'addEventListener' | 'removeEventListener'>): () => void {
    const onFocus = () => void this.check();
    let seen = '';
    const onSessionEvent = () => {
      // A new token set, another user or new scopes: check again. Anything else (the expiry passing,
      // a sign-in finishing) only changes what is shown, unless nothing is known yet.
      const signedIn = this.session.isSignedIn() && !this.session.signInPending;
      const now = JSON.stringify([
        this.combination(),
        this.session.storedTokens()?.accessToken ?? '',
        signedIn,
      ]);
      if (signedIn && (now !== seen || !this.results.has(this.combination()))) {
        seen = now;
        void this.check();
      } else {
        seen = now;
        this.update();
      }
    };
    const unsubscribe = this.session.subscribe(onSessionEvent);
    window?.addEventListener('focus', onFocus);
    let timer: TimerHandle;
    const tick = () => {
      timer = this.clock.setTimeout(() => {
        void this.check();
        tick();
      }, RECHECK_EVERY_MS);
    };
    tick();
    onSessionEvent();
    return () => {
      unsubscribe();
      window?.removeEventListener('focus', onFocus);
      this.clock.clearTimeout(timer);
    };
  }
}
