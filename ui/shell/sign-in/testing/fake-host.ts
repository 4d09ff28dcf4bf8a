// A stand-in for the desktop host's session commands, with the shared session file's rules (guarded
// writes, explicit sign-out marker, keep rule) kept in memory.
import { bytesToBase64 } from '../encoding';
import type { HostPort } from '../ports';
import type { HostCredential, SessionWriteGuard } from '../session';

export interface StoredSession {
  accessToken: string;
  refreshToken: string;
  idToken?: string;
  expiresAt: number;
  orgId?: string;
  userKey?: string;
  scopes: string[];
  updatedAt: number;
  updatedBy: string;
}

export const effectiveUserKey = (s: { userKey?: string | null; orgId?: string | null }) =>
  s.userKey || (s.orgId ? `:${s.orgId}` : '__legacy__');

export class FakeHost implements HostPort {
  available = true;
  session: StoredSession | null = null;
  loggedOut = false;
  calls: { command: string; args?: Record<string, unknown> }[] = [];
  /** Rejection texts handed out, in order, to the next calls of a command. */
  failures = new Map<string, string[]>();
  private listeners = new Map<string, Set<(payload: unknown) => void>>();
  private updatedAt = 1;

  failNext(command: string, ...texts: string[]): void {
    this.failures.set(command, [...(this.failures.get(command) ?? []), ...texts]);
  }

  writes(): Record<string, unknown>[] {
    return this.calls.filter((c) => c.command === 'write_session_credential').map((c) => c.args ?? {});
  }

  listen(event: string, handler: (payload: unknown) => void): () => void {
    const set = this.listeners.get(event) ?? new Set();
    set.add(handler);
    this.listeners.set(event, set);
    return () => set.delete(handler);
  }

  emit(event: string, payload: unknown = null): void {
    for (const handler of this.listeners.get(event) ?? []) handler(payload);
  }

  /** What the watcher would report after another product changed the file. */
  emitChange(): void {
    this.emit('velmor-session-changed', null);
    this.emit('velmor-identity-changed', this.session ? effectiveUserKey(this.session) : null);
  }

  /** Another product writes the shared session. */
  put(session: Omit<StoredSession, 'updatedAt' | 'updatedBy' | 'scopes'> & { scopes?: string[] }): void {
    this.session = { scopes: [], ...session, updatedAt: this.updatedAt++, updatedBy: 'other' };
    this.loggedOut = false;
  }

  /** Another product signs out explicitly. */
  clear(): void {
    this.session = null;
    this.loggedOut = true;
  }

  async invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ command, args });
    await Promise.resolve();
    const queued = this.failures.get(command);
    if (queued?.length) throw queued.shift();
    switch (command) {
      case 'read_session_credential':
        return this.read();
      case 'write_session_credential':
        return this.write(args ?? {});
      case 'clear_session_credential':
        this.clear();
        return null;
      default:
        throw `Command ${command} not found`;
    }
  }

  private read(): HostCredential | null {
    if (this.session) return { loggedOut: false, ...this.session, userKey: effectiveUserKey(this.session) };
    if (this.loggedOut) {
      return {
        loggedOut: true,
        accessToken: '',
        refreshToken: '',
        idToken: null,
        expiresAt: 0,
        orgId: null,
        userKey: '',
        scopes: [],
        updatedAt: 0,
        updatedBy: 'logout',
      };
    }
    return null;
  }

  private write(args: Record<string, unknown>): null {
    const guard = args.expectedSession as SessionWriteGuard | undefined;
    if (guard) {
      const s = this.session;
      const matches = s
        ? guard.accessToken === s.accessToken &&
          guard.refreshToken === s.refreshToken &&
          guard.userKey === effectiveUserKey(s) &&
          guard.updatedAt === s.updatedAt
        : guard.accessToken == null &&
          guard.refreshToken == null &&
          guard.userKey == null &&
          guard.updatedAt == null &&
          !this.loggedOut;
      if (!matches) throw 'session changed';
    }
    const next: StoredSession = {
      accessToken: args.accessToken as string,
      refreshToken: args.refreshToken as string,
      idToken: (args.idToken as string | null) ?? undefined,
      expiresAt: args.expiresAt as number,
      orgId: (args.orgId as string | null) ?? undefined,
      userKey: (args.userKey as string | null) ?? undefined,
      scopes: args.scopes as string[],
      updatedAt: this.updatedAt++,
      updatedBy: args.updatedBy as string,
    };
    const s = this.session;
    const keep =
      s &&
      effectiveUserKey(s) === effectiveUserKey(next) &&
      ((s.accessToken !== next.accessToken || s.refreshToken !== next.refreshToken
        ? s.expiresAt >= next.expiresAt
        : next.expiresAt < s.expiresAt) as boolean);
    if (!keep) this.session = next;
    this.loggedOut = false;
    return null;
  }
}

/** An unsigned JWT with the given payload. */
export function jwt(payload: Record<string, unknown>): string {
  const encode = (value: unknown) =>
    bytesToBase64(new TextEncoder().encode(JSON.stringify(value)))
      .replace(/\+/g, '-')
      .replace(/\//g, '_')
      .replace(/=+$/, '');
  return `${encode({ alg: 'none' })}.${encode(payload)}.sig`;
}
