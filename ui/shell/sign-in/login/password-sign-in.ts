import { errorText } from '../host-queue';
import type { Clock, HostPort, HttpPort, KeyValueStore } from '../ports';
import { SESSION_CHANGED, type SessionState } from '../session';
import { KEYS } from '../storage';
import {
  PRODUCT_ID,
  SCOPE_DENIED_TEXT,
  hasProductScope,
  tokenSetFromAnswer,
  type TokenAnswer,
} from '../tokens';
import { hasSavedPassword, recordSignIn, savePassword } from './history';

export const SIGN_IN_REFUSED = '登录失败，请检查公司名称、用户名和密码';

export interface SignInDeps {
  session: SessionState;
  http: HttpPort;
  host: HostPort;
  clock: Clock;
  windowStore: KeyValueStore;
  persistentStore: KeyValueStore;
  /** Asks the yes/no question; answers true on yes. */
  confirm: (question: string) => Promise<boolean>;
  /** Opens the navigation shell. */
  openShell: () => void;
}

export interface Credentials {
  company: string;
  username: string;
  password: string;
}

/** The service origin: the REST base without its "/api/v1" suffix. */
export function serviceOriginOf(restBase: string): string {
  return restBase.replace(/\/api\/v1\/?$/, '');
}

/**
 * Signs in with company, user name and password. Resolves once the session is stored, published and
 * the shell opened; rejects with the text to show. Afterwards offers to keep the password.
 */
export async function passwordSignIn(
  deps: SignInDeps,
  input: Credentials,
  savePrompt: string,
): Promise<{ askToSavePassword: () => Promise<void> }> {
  const { session, http, host, clock, persistentStore, windowStore } = deps;
  const company = input.company.trim();
  const username = input.username.trim();
  const { password } = input;

  await session.whileSigningIn(async () => {
    const epoch = session.beginEpoch();
    const response = await http.fetch(`${http.restBase}/auth/headless-login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ companyName: company, username, password, productId: PRODUCT_ID }),
      credentials: 'include',
    });
    const answer = (await response.json().catch(() => null)) as (TokenAnswer & { message?: unknown }) | null;
    if (!response.ok) {
      throw new Error(
        typeof answer?.message === 'string' && answer.message ? answer.message : SIGN_IN_REFUSED,
      );
    }
    if (session.epoch !== epoch) throw new Error(SESSION_CHANGED);
    const tokens = tokenSetFromAnswer(answer ?? {}, clock.now());
    if (!tokens.accessToken) throw new Error(SIGN_IN_REFUSED);
    if (!hasProductScope(tokens.scopes)) throw new Error(SCOPE_DENIED_TEXT);
    await session.storeSession(tokens, `${company} · ${username}`);
    persistentStore.set(KEYS.companyName, company);
    if (host.available) {
      // The host of this product has no such command; the call is kept for hosts that do.
      host
        .invoke('save_cli_config', { apiBase: serviceOriginOf(http.restBase), token: tokens.accessToken })
        .catch((error) => console.warn('save cli config failed:', errorText(error)));
    }
    await session.queue.idle();
    recordSignIn(persistentStore, company, username);
  });
  deps.openShell();

  return {
    askToSavePassword: async () => {
      if (hasSavedPassword(persistentStore, company, username)) return;
      if (await deps.confirm(savePrompt)) {
        await savePassword(persistentStore, windowStore, company, username, password);
      }
    },
  };
}
