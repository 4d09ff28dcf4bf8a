import type { SessionRuntime } from '../runtime';
import { SsoExchanges } from './exchange';
import { handoffSignIn } from './handoff';
import { startSsoIntake } from './intake';
import { RouteChannel } from './route-channel';

export interface SsoServices {
  routes: RouteChannel;
  exchanges: SsoExchanges;
  /** Starts the intake the first time; later calls do nothing (it stays for the life of the interface). */
  startIntake: () => void;
}

const byRuntime = new WeakMap<SessionRuntime, SsoServices>();

/** The SSO and hand-off side of one running interface (one per session runtime). */
export function ssoServices(runtime: SessionRuntime): SsoServices {
  let services = byRuntime.get(runtime);
  if (services) return services;
  const routes = new RouteChannel();
  const exchanges = new SsoExchanges(runtime);
  let started = false;
  const log = (...args: unknown[]) => console.warn(...args);
  services = {
    routes,
    exchanges,
    startIntake: () => {
      if (started) return;
      started = true;
      startSsoIntake({
        host: runtime.host,
        windowStore: runtime.windowStore,
        routes,
        ssoTicketKnown: (ticket) => exchanges.known(ticket),
        handoffSignIn: (ticket) => handoffSignIn({ ...runtime, log }, ticket),
        log,
      });
    },
  };
  byRuntime.set(runtime, services);
  return services;
}
