import { errorText } from '../host-queue';
import { serviceOriginOf } from '../login/password-sign-in';
import type { Clock, HostPort, HttpPort } from '../ports';
import type { SessionState } from '../session';
import { PRODUCT_ID, hasProductScope, tokenSetFromAnswer, tokenUserKey, type TokenAnswer } from '../tokens';

export interface HandoffDeps {
  session: SessionState;
  http: HttpPort;
  host: HostPort;
  clock: Clock;
  log?: (...args: unknown[]) => void;
}

const present = (value: unknown) => value !== undefined && value !== null && value !== '';

/**
 * Signs this window in with a launcher's hand-off ticket; answers whether it did. Fails silently:
 * the user stays where they were. A hand-off never replaces another user's shared session and never
 * undoes an explicit sign-out in another product.
 */
export async function handoffSignIn(deps: HandoffDeps, ticket: string): Promise<boolean> {
  const { session, http, host, clock } = deps;
  try {
    const epoch = session.beginEpoch();
    // Forced: another user's session is not a reason to sign this window out, only to refuse below.
    const guard = await session.readGuard(true);
    if (session.epoch !== epoch) return false;

    const response = await http.fetch(`${http.restBase}/auth/launcher-handoff`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ ticket, productId: PRODUCT_ID }),
      credentials: 'include',
    });
    if (!response.ok) return false;
    const answer = (await response.json()) as TokenAnswer | null;
    if (!answer || typeof answer !== 'object') return false;

    const expiresAt = present(answer.expires_at)
      ? Number(answer.expires_at)
      : clock.now() + Number(answer.expires_in) * 1000;
    const tokens = { ...tokenSetFromAnswer(answer, clock.now()), expiresAt: Math.round(expiresAt) };
    if (!tokens.accessToken || !tokens.refreshToken || !tokens.orgId) return false;
    if (!Number.isFinite(expiresAt) || expiresAt <= clock.now()) return false;
    if (!hasProductScope(tokens.scopes)) return false;
    if (guard?.userKey && guard.userKey !== tokenUserKey(tokens)) return false;

    // A sign-in, sign-out or adoption meanwhile wins; the late answer must not reach the host either.
    if (session.epoch !== epoch) return false;
    await session.publish(tokens, guard);
    if (session.epoch !== epoch) return false;
    session.storeLocal(tokens, null, false);

    if (host.available) {
      // The host of this product has no such command; the call is kept for hosts that do.
      host
        .invoke('save_cli_config', { apiBase: serviceOriginOf(http.restBase), token: tokens.accessToken })
        .catch((error) => console.warn('save cli config failed:', errorText(error)));
    }
    return true;
  } catch (error) {
    deps.log?.('launcher hand-off failed:', errorText(error));
    return false;
  }
}
