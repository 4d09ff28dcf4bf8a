import { base64ToBytes } from './encoding';

// The token set the service issues and the values derived from it.

export interface TokenSet {
  accessToken: string;
  refreshToken: string;
  idToken: string;
  /** Unix epoch milliseconds. */
  expiresAt: number;
  orgId: string;
  scopes: string[];
}

export const PRODUCT_ID = 'vezade';

export const SCOPE_DENIED_TEXT = '当前账号未获授权使用此应用，请联系管理员单独授权。';

/** The base64url JSON payload of a JWT, or null when it can't be decoded. */
export function decodeJwtPayload(token: string | null | undefined): Record<string, unknown> | null {
  const part = typeof token === 'string' ? token.split('.')[1] : undefined;
  if (!part) return null;
  try {
    const bytes = base64ToBytes(part);
    const value: unknown = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
    return value && typeof value === 'object' && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

/** "{sub}:{orgId}", each part empty when unknown. */
export function userKeyOf(accessToken: string | null | undefined, orgId: string | null | undefined): string {
  const sub = decodeJwtPayload(accessToken)?.sub;
  const subject = typeof sub === 'string' ? sub : typeof sub === 'number' ? String(sub) : '';
  return `${subject}:${orgId ?? ''}`;
}

export function tokenUserKey(tokens: Pick<TokenSet, 'accessToken' | 'orgId'>): string {
  return userKeyOf(tokens.accessToken, tokens.orgId);
}

function stringList(value: unknown): string[] | null {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : null;
}

/** Scopes of a session: the stored list, else the access token's `scopes` list or `scope` text. */
export function scopesOf(stored: { scopes?: unknown; accessToken?: string } | null): string[] {
  if (!stored) return [];
  const list = stringList(stored.scopes);
  if (list) return list;
  const payload = decodeJwtPayload(stored.accessToken);
  const fromToken = stringList(payload?.scopes);
  if (fromToken) return fromToken;
  return typeof payload?.scope === 'string' ? payload.scope.split(' ').filter(Boolean) : [];
}

/**
 * Product scope rule: an admin, or the product's read scope. The product's scope is accepted both as
 * "launcher:{productId}:read" and as the older "launcher:supply:read" some accounts still carry.
 */
export function hasProductScope(scopes: readonly string[], productId: string = PRODUCT_ID): boolean {
  if (!productId || productId === 'launcher') return true;
  return (
    scopes.includes('platform:admin') ||
    scopes.includes(`launcher:${productId}:read`) ||
    scopes.includes('launcher:supply:read')
  );
}

/** Fields of a sign-in, hand-off or refresh answer. */
export interface TokenAnswer {
  access_token?: unknown;
  refresh_token?: unknown;
  id_token?: unknown;
  expires_in?: unknown;
  expires_at?: unknown;
  org_id?: unknown;
  scopes?: unknown;
}

const text = (value: unknown): string | undefined =>
  typeof value === 'string' && value !== '' ? value : undefined;

/**
 * Builds a token set from a service answer. `expiresAt` is `expires_at` (epoch ms) when sent, else
 * now + `expires_in` seconds, always rounded to an integer millisecond.
 */
export function tokenSetFromAnswer(
  answer: TokenAnswer,
  now: number,
  fallback: Partial<TokenSet> = {},
): TokenSet {
  const expiresAt =
    typeof answer.expires_at === 'number'
      ? answer.expires_at
      : now + (typeof answer.expires_in === 'number' ? answer.expires_in : Number(answer.expires_in)) * 1000;
  return {
    accessToken: text(answer.access_token) ?? '',
    refreshToken: text(answer.refresh_token) ?? fallback.refreshToken ?? '',
    idToken: text(answer.id_token) ?? fallback.idToken ?? '',
    expiresAt: Math.round(expiresAt),
    orgId: text(answer.org_id) ?? fallback.orgId ?? '',
    scopes: stringList(answer.scopes) ?? fallback.scopes ?? [],
  };
}

/** Parses the stored token set; anything that is not a token set counts as none. */
export function parseTokenSet(json: string | null): TokenSet | null {
  if (!json) return null;
  try {
    const value = JSON.parse(json) as Record<string, unknown>;
    if (!value || typeof value !== 'object' || typeof value.accessToken !== 'string') return null;
    return {
      accessToken: value.accessToken,
      refreshToken: typeof value.refreshToken === 'string' ? value.refreshToken : '',
      idToken: typeof value.idToken === 'string' ? value.idToken : '',
      expiresAt: typeof value.expiresAt === 'number' ? value.expiresAt : NaN,
      orgId: typeof value.orgId === 'string' ? value.orgId : '',
      scopes: scopesOf({ scopes: value.scopes, accessToken: value.accessToken }),
    };
  } catch {
    return null;
  }
}
