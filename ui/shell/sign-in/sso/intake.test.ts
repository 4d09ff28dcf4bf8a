import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { memoryStore } from '../storage';
import { FakeHost } from '../testing/fake-host';
import { deferred } from '../testing/fake-http';
import { HANDOFF_SEEN_KEY, startSsoIntake } from './intake';
import { RouteChannel, type RouteRequest } from './route-channel';

const T = (c: string) => c.repeat(40);

/** The session host with the two link queues: values stay queued until taken, announced or not. */
class QueueingHost extends FakeHost {
  sso: string[] = [];
  handoffs: string[] = [];

  override async invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    if (command === 'take_pending_sso_results') return this.take('sso');
    if (command === 'take_pending_launcher_handoffs') return this.take('handoffs');
    return super.invoke(command, args);
  }

  private take(queue: 'sso' | 'handoffs') {
    this.calls.push({ command: queue });
    const taken = this[queue];
    this[queue] = [];
    return Promise.resolve(taken);
  }

  /** A link arriving while the page runs: queued and announced. */
  arrive(kind: 'sso' | 'handoff', value: string) {
    if (value) (kind === 'sso' ? this.sso : this.handoffs).push(value);
    this.emit(kind === 'sso' ? 'sso-result' : 'launcher-handoff', value);
  }
}

function setup({ inHost = true, windowStore = memoryStore(), host = new QueueingHost() } = {}) {
  host.available = inHost;
  const routes = new RouteChannel();
  const opened: RouteRequest[] = [];
  routes.attach((request) => opened.push(request));
  const knownSso = new Set<string>();
  const signIn = vi.fn(async (ticket: string) => ticket !== T('b'));
  const start = () =>
    startSsoIntake({
      host,
      windowStore,
      routes,
      ssoTicketKnown: (ticket) => knownSso.has(ticket),
      handoffSignIn: signIn,
    });
  return { host, windowStore, routes, opened, knownSso, signIn, start };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('link intake', () => {
  it('does nothing outside the desktop host', async () => {
    const f = setup({ inHost: false });
    f.host.handoffs = [T('a')];
    f.start();
    f.host.arrive('sso', 'ok=1&ticket=x');
    await settle();
    expect(f.host.calls).toEqual([]);
    expect(f.opened).toEqual([]);
  });

  it('at start hands off queued tickets one after the other, opening "/" after each success', async () => {
    const f = setup();
    const first = deferred<boolean>();
    f.signIn.mockImplementationOnce(() => first.promise);
    f.host.handoffs = [T('a'), '', T('b'), T('c')];
    f.start();
    await settle();
    expect(f.signIn.mock.calls).toEqual([[T('a')]]);
    first.resolve(true);
    await settle();
    expect(f.signIn.mock.calls).toEqual([[T('a')], [T('b')], [T('c')]]);
    // b fails: only two successes open "/".
    expect(f.opened).toEqual([
      { path: '/', replace: true },
      { path: '/', replace: true },
    ]);
  });

  it('at start opens the result page for each queued SSO result', async () => {
    const f = setup();
    f.host.sso = ['ok=1&ticket=S1', 'ok=0&reason=left&email=a%40b.test'];
    f.start();
    await settle();
    expect(f.opened.map((r) => r.path)).toEqual([
      '/sso/result?ok=1&ticket=S1',
      '/sso/result?ok=0&reason=left&email=a%40b.test',
    ]);
  });

  it('follows announcements, emptying the queue they were also put in', async () => {
    const f = setup();
    f.start();
    await settle();
    f.host.arrive('handoff', T('d'));
    f.host.arrive('sso', 'ok=1&ticket=S2');
    await settle();
    expect(f.signIn.mock.calls).toEqual([[T('d')]]);
    expect(f.opened.map((r) => r.path).sort()).toEqual(['/', '/sso/result?ok=1&ticket=S2']);
    expect([f.host.handoffs, f.host.sso]).toEqual([[], []]);
  });

  it('opens "/sso/result" for an announced empty result', async () => {
    const f = setup();
    f.start();
    f.host.arrive('sso', '');
    await settle();
    expect(f.opened.map((r) => r.path)).toEqual(['/sso/result']);
  });

  it('handles a link that arrives twice (a second start announces it twice) once', async () => {
    const f = setup();
    f.start();
    await settle();
    f.host.arrive('handoff', T('e'));
    f.host.arrive('handoff', T('e'));
    f.host.arrive('sso', 'ok=1&ticket=S3');
    f.host.arrive('sso', 'ok=1&ticket=S3');
    await settle();
    expect(f.signIn).toHaveBeenCalledTimes(1);
    expect(f.opened.map((r) => r.path).sort()).toEqual(['/', '/sso/result?ok=1&ticket=S3']);
  });

  it('after a reload of the window replays no ticket it has handled', async () => {
    const f = setup();
    f.start();
    await settle();
    f.host.arrive('handoff', T('f'));
    await settle();
    f.knownSso.add('S4'); // exchanged before the reload

    // The reloaded page: same per-window storage, the host still holding both links.
    const again = setup({ windowStore: f.windowStore });
    again.knownSso.add('S4');
    again.host.handoffs = [T('f')];
    again.host.sso = ['ok=1&ticket=S4', 'ok=1&ticket=S5'];
    again.start();
    await settle();
    expect(again.signIn).not.toHaveBeenCalled();
    expect(again.opened.map((r) => r.path)).toEqual(['/sso/result?ok=1&ticket=S5']);
    // Only fingerprints are kept: a ticket not yet used is not readable from storage.
    expect(f.windowStore.get(HANDOFF_SEEN_KEY)).not.toContain(T('f'));
  });

  it('keeps listening when the host cannot hand over its queues', async () => {
    const f = setup();
    f.host.invoke = () => Promise.reject(new Error('host gone'));
    f.start();
    await settle();
    f.host.emit('launcher-handoff', T('a'));
    await settle();
    expect(f.signIn.mock.calls).toEqual([[T('a')]]);
  });
});
