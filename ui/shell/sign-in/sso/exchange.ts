import { errorText } from '../host-queue';
import { sleep, type Clock, type HttpPort, type KeyValueStore } from '../ports';
import type { SessionState } from '../session';
import {
  PRODUCT_ID,
  SCOPE_DENIED_TEXT,
  hasProductScope,
  tokenSetFromAnswer,
  type TokenAnswer,
} from '../tokens';
import { UNKNOWN_TEXT, safeReturnPath } from './result-query';
import { TicketLog } from './ticket-log';

/** Per-window storage key of the SSO tickets this window has exchanged and what came of them. */
export const SSO_OUTCOMES_KEY = 'velmor_sso_outcomes';

/** Pause between publishing the session and leaving the page, so other windows see it first. */
export const LEAVE_DELAY_MS = 50;

export type SsoOutcome =
  { kind: 'signed-in'; target: string; replayed?: boolean } | { kind: 'failed'; message: string };

export interface SsoExchangeDeps {
  session: SessionState;
  http: HttpPort;
  clock: Clock;
  windowStore: KeyValueStore;
  /** Navigates the whole page. */
  navigate: (url: string) => void;
}

interface ExchangeAnswer extends TokenAnswer {
  email?: unknown;
  enterprise_id?: unknown;
  message?: unknown;
}

const present = (value: unknown) => value !== undefined && value !== null && value !== '';

/**
 * Exchanges one-time SSO tickets for a session. Each ticket is exchanged once: a second opening in
 * this interface shares the first exchange, and one after a reload (the sign-in itself reloads the
 * page) reuses the outcome kept in per-window storage.
 */
export class SsoExchanges {
  private readonly flights = new Map<string, Promise<SsoOutcome>>();
  private readonly log: TicketLog<SsoOutcome>;

  constructor(private readonly deps: SsoExchangeDeps) {
    this.log = new TicketLog(deps.windowStore, SSO_OUTCOMES_KEY);
  }

  /** Whether this ticket was exchanged already, here or before a reload of this window. */
  known(ticket: string): boolean {
    return this.flights.has(ticket) || this.log.has(ticket);
  }

  open(ticket: string, returnTo: string, email: string): Promise<SsoOutcome> {
    let flight = this.flights.get(ticket);
    if (!flight) {
      const kept = this.log.get(ticket);
      flight = kept
        ? Promise.resolve(kept.kind === 'signed-in' ? { ...kept, replayed: true } : kept)
        : this.exchange(ticket, returnTo, email).then((outcome) => {
            if (outcome.kind === 'failed') this.log.set(ticket, outcome);
            return outcome;
          });
      this.flights.set(ticket, flight);
    }
    return flight;
  }

  private async exchange(ticket: string, returnTo: string, queryEmail: string): Promise<SsoOutcome> {
    const { session, http, clock, navigate } = this.deps;
    let response: Response;
    let answer: ExchangeAnswer | null;
    try {
      response = await http.fetch(`${http.restBase}/auth/sso/exchange`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ ticket, productId: PRODUCT_ID }),
        credentials: 'include',
      });
      answer = (await response.json().catch(() => null)) as ExchangeAnswer | null;
    } catch (error) {
      return { kind: 'failed', message: errorText(error) };
    }
    if (!response.ok) {
      const message = typeof answer?.message === 'string' && answer.message ? answer.message : '';
      return { kind: 'failed', message: message || `HTTP ${response.status}` };
    }
    // Only `expires_in` counts here: the lifetime starts when the answer arrives.
    const tokens = tokenSetFromAnswer({ ...answer, expires_at: undefined }, clock.now());
    if (!tokens.accessToken || !Number.isFinite(tokens.expiresAt)) {
      return { kind: 'failed', message: UNKNOWN_TEXT.text };
    }
    if (!hasProductScope(tokens.scopes)) return { kind: 'failed', message: SCOPE_DENIED_TEXT };

    const email = typeof answer?.email === 'string' && answer.email ? answer.email : queryEmail;
    const target = present(answer?.enterprise_id) ? '/' : safeReturnPath(returnTo);
    try {
      await session.whileSigningIn(async () => {
        await session.storeSession(tokens, email);
        await session.queue.idle();
        // Kept before leaving: the page that loads next must not exchange the used ticket again.
        this.log.set(ticket, { kind: 'signed-in', target });
        await sleep(clock, LEAVE_DELAY_MS);
        navigate(target);
      });
    } catch (error) {
      return { kind: 'failed', message: errorText(error) };
    }
    return { kind: 'signed-in', target };
  }
}
