import { sleep, type Clock, type HostPort } from './ports';

export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  try {
    return JSON.stringify(error) ?? String(error);
  } catch {
    return String(error);
  }
}

/** A host without the command (older hosts, other products' hosts) counts as success. */
export function isUnknownCommandText(text: string): boolean {
  const lower = text.toLowerCase();
  return (
    lower.includes('unknown command') ||
    /command[\s\S]*not found/.test(lower) ||
    /not found[\s\S]*command/.test(lower)
  );
}

const LOCK_BUSY = 'session lock busy';
const LOCK_RETRIES = 2;

/**
 * Runs host commands one after the other so session writes reach the shared file in order. A failed
 * call does not block later ones. Outside the desktop host every call answers nothing.
 */
export class HostCommandQueue {
  private tail: Promise<unknown> = Promise.resolve();

  constructor(
    private readonly host: HostPort,
    private readonly clock: Clock,
  ) {}

  run<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T | undefined> {
    if (!this.host.available) return Promise.resolve(undefined);
    const job = this.tail.then(() => this.attempt(command, args)) as Promise<T | undefined>;
    this.tail = job.catch(() => undefined);
    return job;
  }

  /** Resolves once every call queued so far (and any queued meanwhile) has settled. */
  async idle(): Promise<void> {
    let seen: Promise<unknown>;
    do {
      seen = this.tail;
      await seen;
    } while (seen !== this.tail);
  }

  private async attempt(command: string, args?: Record<string, unknown>): Promise<unknown> {
    for (let retry = 0; ; retry++) {
      try {
        return await this.host.invoke(command, args);
      } catch (error) {
        const text = errorText(error);
        if (isUnknownCommandText(text)) return undefined;
        if (text.toLowerCase().includes(LOCK_BUSY) && retry < LOCK_RETRIES) {
          await sleep(this.clock, 100 * (retry + 1));
          continue;
        }
        throw error instanceof Error ? error : new Error(text);
      }
    }
  }
}
