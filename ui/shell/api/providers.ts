/** The part of a token set the request layer needs. */
export interface TokenSetLike {
  accessToken?: string | null;
  expiresAt?: number | null;
}

type MaybePromise<T> = T | Promise<T>;

/** Answers the session's token set (or a bare access token), or nothing when signed out. */
export type TokenProvider = () => MaybePromise<TokenSetLike | string | null | undefined>;
/** Answers the selected organisation id, or nothing. */
export type OrgProvider = () => MaybePromise<string | number | null | undefined>;

/** A token set is still sent this long after its expiry; refreshing it is the session's job. */
export const TOKEN_GRACE_MS = 30_000;

/**
 * Called when the service answers 401; resolves true when the session obtained a fresh token set, so
 * the request may be sent once more.
 */
export type UnauthorizedHandler = () => Promise<boolean>;

const none = () => null;
let tokenProvider: TokenProvider = none;
let orgProvider: OrgProvider = none;
let unauthorizedHandler: UnauthorizedHandler | undefined;

export interface ApiConfig {
  tokenProvider?: TokenProvider;
  orgProvider?: OrgProvider;
  onUnauthorized?: UnauthorizedHandler;
}

/** Plugs the session state into every request; providers not given keep their current value. */
export function configureApi(config: ApiConfig): void {
  if (config.tokenProvider) tokenProvider = config.tokenProvider;
  if (config.orgProvider) orgProvider = config.orgProvider;
  if (config.onUnauthorized) unauthorizedHandler = config.onUnauthorized;
}

export function resetApiConfig(): void {
  tokenProvider = none;
  orgProvider = none;
  unauthorizedHandler = undefined;
}

/** Asks the session to recover from a 401; false when nobody can or it failed. */
export async function recoverFromUnauthorized(): Promise<boolean> {
  if (!unauthorizedHandler) return false;
  try {
    return await unauthorizedHandler();
  } catch (err) {
    console.warn('session recovery after 401 failed:', err);
    return false;
  }
}

/** The bearer token to send now, if a current one exists. A failing provider counts as none. */
export async function currentAccessToken(now: number = Date.now()): Promise<string | undefined> {
  let answer: TokenSetLike | string | null | undefined;
  try {
    answer = await tokenProvider();
  } catch (err) {
    console.warn('token provider failed:', err);
    return undefined;
  }
  if (typeof answer === 'string') return answer || undefined;
  if (!answer || typeof answer.accessToken !== 'string' || !answer.accessToken) return undefined;
  const expiresAt = Number(answer.expiresAt);
  if (!Number.isFinite(expiresAt) || expiresAt <= now - TOKEN_GRACE_MS) return undefined;
  return answer.accessToken;
}

/** The organisation to send now, if one is selected. A failing provider counts as none. */
export async function currentOrgId(): Promise<string | undefined> {
  try {
    const org = await orgProvider();
    if (org === null || org === undefined) return undefined;
    const text = String(org);
    return text || undefined;
  } catch (err) {
    console.warn('organisation provider failed:', err);
    return undefined;
  }
}
