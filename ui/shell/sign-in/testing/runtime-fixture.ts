import { AccessGate } from '../access-check';
import { systemClock } from '../ports';
import type { SessionRuntime } from '../runtime';
import { sessionFixture } from './session-fixture';

/** A complete session runtime over fakes, as the components use it. */
export function runtimeFixture(options: { inHost?: boolean } = {}) {
  const fixture = sessionFixture(options);
  const runtime: SessionRuntime = {
    session: fixture.session,
    gate: new AccessGate(fixture.session, fixture.http, systemClock),
    host: fixture.host,
    http: fixture.http,
    clock: systemClock,
    windowStore: fixture.windowStore,
    persistentStore: fixture.persistentStore,
    navigate: (url) => fixture.navigations.push(url),
  };
  return { ...fixture, runtime };
}
