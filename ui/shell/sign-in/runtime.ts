// Wires the session state to the running interface: the desktop host bridge, the service origin, the
// web view's storage and the request layer's token and organisation providers.
import { configureApi, restBase } from '../api';
import { hostApi, invokeHost, listenHost } from '../host';
import { AccessGate } from './access-check';
import { systemClock, type Clock, type HostPort, type HttpPort, type KeyValueStore } from './ports';
import { SessionState } from './session';
import { webStore } from './storage';

export interface SessionRuntime {
  session: SessionState;
  gate: AccessGate;
  host: HostPort;
  http: HttpPort;
  clock: Clock;
  windowStore: KeyValueStore;
  persistentStore: KeyValueStore;
  /** Navigates the whole page (the host answers every path with the interface). */
  navigate: (url: string) => void;
}

export const desktopHost: HostPort = {
  get available() {
    return hostApi() !== undefined;
  },
  invoke: (command, args) => invokeHost(command, args),
  listen(event, handler) {
    let stopped = false;
    let stop: (() => void) | undefined;
    void listenHost(event, handler).then((unlisten) => (stopped ? unlisten() : (stop = unlisten)));
    return () => {
      stopped = true;
      stop?.();
    };
  },
};

export const serviceHttp: HttpPort = {
  get restBase() {
    return restBase();
  },
  fetch: (url, init) => fetch(url, init),
};

let runtime: SessionRuntime | undefined;

/** The one session of this window, created on first use. */
export function sessionRuntime(): SessionRuntime {
  if (runtime) return runtime;
  const windowStore = webStore(() => window.sessionStorage);
  const persistentStore = webStore(() => window.localStorage);
  const navigate = (url: string) => window.location.assign(url);
  const session = new SessionState({
    host: desktopHost,
    http: serviceHttp,
    windowStore,
    persistentStore,
    clock: systemClock,
    pageHost: () => window.location.hostname,
    navigate,
    log: (...args) => console.warn(...args),
  });
  configureApi({
    tokenProvider: () => session.currentTokens(),
    orgProvider: () => session.currentOrgId(),
    onUnauthorized: () => session.recoverFromUnauthorized(),
  });
  runtime = {
    session,
    gate: new AccessGate(session, serviceHttp, systemClock),
    host: desktopHost,
    http: serviceHttp,
    clock: systemClock,
    windowStore,
    persistentStore,
    navigate,
  };
  return runtime;
}
