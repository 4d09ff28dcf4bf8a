import type { HttpPort } from '../ports';
import { PRODUCT_ID } from '../tokens';

export const SSO_PROVIDERS = ['feishu', 'dingtalk', 'wecom'] as const;
export type SsoProvider = (typeof SSO_PROVIDERS)[number];

export const ENFORCE_DEBOUNCE_MS = 600;

/** Whether the company must sign in through SSO; any failure counts as not enforced. */
export async function isSsoEnforced(http: HttpPort, company: string, signal?: AbortSignal): Promise<boolean> {
  if (!company) return false;
  try {
    const response = await http.fetch(
      `${http.restBase}/auth/sso/enforce-status?company=${encodeURIComponent(company)}`,
      { signal },
    );
    if (!response.ok) return false;
    const answer = (await response.json()) as { enforced?: unknown } | null;
    return answer?.enforced === true;
  } catch {
    return false;
  }
}

/** The desktop scheme's result link: inside the host the provider's result comes back through it. */
export const DESKTOP_SSO_RESULT_LINK = 'velmor-supply://sso/result';

/** The provider's authorize address; `returnTo` is the page's origin, or the desktop result link. */
export function ssoAuthorizeUrl(
  restBase: string,
  provider: SsoProvider,
  company: string,
  returnTo: string,
): string {
  const query = new URLSearchParams({ returnTo, slug: company, app: PRODUCT_ID });
  return `${restBase}/auth/sso/${provider}/authorize?${query}`;
}
