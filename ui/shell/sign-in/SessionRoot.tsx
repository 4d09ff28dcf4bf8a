import { Activity, Suspense, useEffect, useState, useSyncExternalStore, type ReactNode } from 'react';
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { createMemoryRouter, Navigate, RouterProvider } from 'react-router';
import { createQueryClient } from '../api';
import { LoadingScreen } from '../i18n';
import { GateButton, GateScreen } from './GateScreen';
import { SessionContext, useAuthText, useSession, useSessionRuntime } from './context';
import { LoginPage } from './login/LoginPage';
import { sessionRuntime, type SessionRuntime } from './runtime';
import type { SessionState } from './session';
import { SignedInPlaceholder } from './SignedInPlaceholder';
import { SsoResultPage, ssoServices } from './sso';

export interface SessionRootProps {
  /** What a signed-in user sees on every route but "/sso/result". */
  shell?: ReactNode;
  /** The SSO result page. */
  ssoResult?: ReactNode;
  /** Tests pass their own; the running interface uses the window's session. */
  runtime?: SessionRuntime;
  /**
   * The session already started (see `startSession`), so reading the shared session overlaps the
   * loading of catalogues; without it the root starts the session itself once mounted.
   */
  started?: StartedSession;
  /** The route to open first; defaults to the page's address. */
  initialPath?: string;
  /**
   * Requests what the signed-in view reads first into a user's new cache, so it loads while the
   * view's code does.
   */
  prefetch?: (client: QueryClient) => void;
}

function Waiting() {
  const text = useAuthText();
  return <GateScreen text={text('gate.wait', '请稍候…')} />;
}

/** One user's view with a server-state cache of its own, so nothing cached for another user shows. */
function UserScope({
  children,
  prefetch,
}: {
  children: ReactNode;
  prefetch?: (client: QueryClient) => void;
}) {
  const [client] = useState(createQueryClient);
  useEffect(() => prefetch?.(client), [client, prefetch]);
  useEffect(() => () => client.clear(), [client]);
  // A boundary of its own: while the view's code still loads, the scope is mounted already and its
  // prefetch under way.
  return (
    <QueryClientProvider client={client}>
      <Suspense fallback={<LoadingScreen />}>{children}</Suspense>
    </QueryClientProvider>
  );
}

/** A signed-in view, rebuilt from scratch whenever the user key changes. */
function SignedIn({ children, prefetch }: { children: ReactNode; prefetch?: (client: QueryClient) => void }) {
  const session = useSession();
  return (
    <UserScope key={session.currentUserKey()} prefetch={prefetch}>
      {children}
    </UserScope>
  );
}

/** Where the session stands for routing: in, on the way (wait), or out (sign in). */
function sessionStage(session: SessionState): 'in' | 'wait' | 'out' {
  if (session.isSignedIn() && !session.signInPending) return 'in';
  if (session.recovering || session.signInPending) return 'wait';
  return 'out';
}

/** The routes that are not the signed-in interface. */
const OPEN_PATHS = ['/login', '/sso/result'];

function LoginRoute() {
  const session = useSession();
  if (sessionStage(session) === 'in') return <Navigate to="/" replace />;
  if (session.recovering) return <Waiting />;
  return <LoginPage />;
}

function ProtectedRoute({
  children,
  prefetch,
}: {
  children: ReactNode;
  prefetch?: (client: QueryClient) => void;
}) {
  const stage = sessionStage(useSession());
  if (stage === 'in') return <SignedIn prefetch={prefetch}>{children}</SignedIn>;
  if (stage === 'wait') return <Waiting />;
  return <Navigate to="/login" replace />;
}

/** Signed out, only "/login" and "/sso/result" exist; signed in, everything but "/sso/result" is the shell. */
function RouteGate({
  shell,
  ssoResult,
  initialPath,
  prefetch,
}: Omit<SessionRootProps, 'runtime' | 'started'>) {
  const runtime = useSessionRuntime();
  const { routes } = ssoServices(runtime);
  const [router] = useState(() => {
    const start = routes.pendingPath() ?? initialPath ?? window.location.pathname + window.location.search;
    // Signed out, a start on the signed-in interface would only redirect to sign-in: start there,
    // and the first screen is drawn once instead of twice.
    const signedOut =
      sessionStage(runtime.session) === 'out' &&
      !OPEN_PATHS.includes(new URL(start, window.location.origin).pathname);
    return createMemoryRouter(
      [
        { path: '/login', element: <LoginRoute /> },
        { path: '/sso/result', element: ssoResult ?? <SsoResultPage /> },
        {
          path: '*',
          element: <ProtectedRoute prefetch={prefetch}>{shell ?? <SignedInPlaceholder />}</ProtectedRoute>,
        },
      ],
      { initialEntries: [signedOut ? '/login' : start] },
    );
  });
  // SSO results and hand-offs arriving from the host open their routes here.
  useEffect(
    () => routes.attach(({ path, replace }) => void router.navigate(path, { replace })),
    [routes, router],
  );
  return <RouterProvider router={router} />;
}

/**
 * The product access gate around the whole interface. Until access is confirmed for the signed-in
 * user the gate stands alone; once the interface has been shown to that user it stays mounted, hidden,
 * behind a later refusal (a failed periodic check, a network blip), so its tabs and unsaved forms
 * survive until a passing check shows them again.
 */
function AccessGateView({ children }: { children: ReactNode }) {
  const { session, gate } = useSessionRuntime();
  const text = useAuthText();
  const view = useSyncExternalStore(gate.subscribe, gate.getView);
  const [signOutError, setSignOutError] = useState('');
  const userKey = session.currentUserKey();
  const [shownTo, setShownTo] = useState<string | null>(null);
  if (view.kind === 'open' && shownTo !== userKey) setShownTo(userKey);

  let screen: ReactNode = null;
  if (view.kind === 'checking') {
    screen = (
      <GateScreen title={text('gate.checking', '正在验证应用授权')} text={text('gate.wait', '请稍候…')} />
    );
  } else if (view.kind === 'denied') {
    screen = (
      <GateScreen
        title={text('gate.deniedTitle', '无法进入此应用')}
        text={signOutError || view.message}
        actions={
          <>
            <GateButton type="primary" loading={view.rechecking} onClick={() => void gate.check()}>
              {text('gate.recheck', '重新检查')}
            </GateButton>
            <GateButton
              onClick={() => {
                setSignOutError('');
                session.signOut('/login').catch((error: unknown) => {
                  setSignOutError(error instanceof Error ? error.message : String(error));
                });
              }}
            >
              {text('gate.signOut', '退出当前账号')}
            </GateButton>
          </>
        }
      />
    );
  }
  const keep = view.kind === 'open' || shownTo === userKey;
  return (
    <>
      {keep && (
        // Hidden, not unmounted: its state is kept while its effects rest until it shows again.
        <Activity mode={screen ? 'hidden' : 'visible'}>{children}</Activity>
      )}
      {screen}
    </>
  );
}

export interface StartedSession {
  /** Settles once the shared session has been adopted (or found absent). */
  ready: Promise<unknown>;
  isReady(): boolean;
  stop(): void;
}

/**
 * Starts a session runtime for the life of the interface: adopts the shared session, follows the
 * host's session events, checks product access and takes in sign-in links.
 */
export function startSession(runtime: SessionRuntime): StartedSession {
  const { ready: reconciled, stop } = runtime.session.start();
  let settled = false;
  const ready = reconciled.finally(() => {
    settled = true;
  });
  const stopGate = runtime.gate.start(window);
  ssoServices(runtime).startIntake();
  return {
    ready: ready.catch(() => undefined),
    isReady: () => settled,
    stop: () => {
      stop();
      stopGate();
    },
  };
}

/**
 * The session side of the interface: adopts the shared session on start, follows the host's session
 * events, checks product access and shows sign-in or the signed-in interface.
 */
export function SessionRoot({ runtime: given, started, ...routes }: SessionRootProps) {
  const [runtime] = useState(() => given ?? sessionRuntime());
  const [ready, setReady] = useState(() => started?.isReady() ?? false);

  useEffect(() => {
    const own = started ? null : startSession(runtime);
    const { ready: adopted } = started ?? own!;
    let live = true;
    void adopted.then(() => live && setReady(true));
    return () => {
      live = false;
      own?.stop();
    };
  }, [runtime, started]);

  return (
    <SessionContext.Provider value={runtime}>
      {ready ? (
        <AccessGateView>
          <RouteGate {...routes} />
        </AccessGateView>
      ) : (
        <Waiting />
      )}
    </SessionContext.Provider>
  );
}
