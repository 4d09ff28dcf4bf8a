import { HOST_COMMANDS, HOST_EVENTS } from '../../host/commands';
import { errorText, isUnknownCommandText } from '../host-queue';
import type { HostPort, KeyValueStore } from '../ports';
import { parseSsoResult } from './result-query';
import type { RouteChannel } from './route-channel';
import { TicketLog } from './ticket-log';

/** Per-window storage key of the hand-off tickets this window has already tried. */
export const HANDOFF_SEEN_KEY = 'velmor_handoff_seen';

export interface IntakeDeps {
  host: HostPort;
  windowStore: KeyValueStore;
  routes: RouteChannel;
  /** Whether an SSO ticket was exchanged already (then its result is not opened again). */
  ssoTicketKnown: (ticket: string) => boolean;
  handoffSignIn: (ticket: string) => Promise<boolean>;
  log?: (...args: unknown[]) => void;
}

/** The text an event carries; anything but a string counts as empty. */
function payloadText(payload: unknown): string {
  return typeof payload === 'string' ? payload : '';
}

/**
 * Collects SSO results and launcher hand-off tickets from the desktop host: what waited in its
 * queues before the interface ran, and what it announces later. The host keeps announced values in
 * its queues as well, so every announcement also empties the matching queue, and tickets already
 * handled in this window (before a reload, too) are not handled again. Outside the host nothing runs.
 */
export function startSsoIntake(deps: IntakeDeps): () => void {
  const { host, routes } = deps;
  if (!host.available) return () => {};
  const triedHandoffs = new TicketLog<1>(deps.windowStore, HANDOFF_SEEN_KEY);
  let handoffs: Promise<void> = Promise.resolve();
  // Results opened but perhaps not rendered yet, so not yet known to the exchanges.
  const openedTickets = new Set<string>();

  const take = async (command: string): Promise<string[]> => {
    try {
      const answer = await host.invoke(command);
      return Array.isArray(answer) ? answer.filter((v): v is string => typeof v === 'string') : [];
    } catch (error) {
      // A host without link queues simply has nothing to hand over.
      if (!isUnknownCommandText(errorText(error))) deps.log?.(`${command} failed:`, errorText(error));
      return [];
    }
  };

  // One after the other: each hand-off starts a new session epoch, which would void one still running.
  const handOff = (tickets: string[]) => {
    handoffs = handoffs.then(async () => {
      for (const ticket of new Set(tickets)) {
        if (!ticket || triedHandoffs.has(ticket)) continue;
        triedHandoffs.set(ticket, 1);
        if (await deps.handoffSignIn(ticket)) routes.open('/', true);
      }
    });
  };

  const openSsoResults = (queries: string[], announced?: string) => {
    const all = announced === undefined ? queries : [...queries, announced];
    for (const query of new Set(all)) {
      if (!query && query !== announced) continue;
      const { ticket } = parseSsoResult(query);
      if (ticket && (openedTickets.has(ticket) || deps.ssoTicketKnown(ticket))) continue;
      if (ticket) openedTickets.add(ticket);
      routes.open(query ? `/sso/result?${query}` : '/sso/result');
    }
  };

  const stops = [
    host.listen(HOST_EVENTS.launcherHandoff, (payload) => {
      const ticket = payloadText(payload);
      void take(HOST_COMMANDS.takePendingLauncherHandoffs).then((queued) => handOff([...queued, ticket]));
    }),
    host.listen(HOST_EVENTS.ssoResult, (payload) => {
      const query = payloadText(payload);
      void take(HOST_COMMANDS.takePendingSsoResults).then((queued) => openSsoResults(queued, query));
    }),
  ];
  void take(HOST_COMMANDS.takePendingLauncherHandoffs).then(handOff);
  void take(HOST_COMMANDS.takePendingSsoResults).then((queued) => openSsoResults(queued));

  return () => stops.forEach((stop) => stop());
}
