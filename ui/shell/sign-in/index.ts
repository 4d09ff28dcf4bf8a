export { SessionRoot, startSession, type SessionRootProps, type StartedSession } from './SessionRoot';
export { sessionRuntime, type SessionRuntime } from './runtime';
export { useSession, useSessionRuntime } from './context';
export { SessionState, type SessionWriteGuard, type HostCredential } from './session';
export {
  hasProductScope,
  userKeyOf,
  tokenSetFromAnswer,
  PRODUCT_ID,
  SCOPE_DENIED_TEXT,
  type TokenSet,
} from './tokens';
