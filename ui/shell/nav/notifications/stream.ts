// The notification event stream. The browser's own reconnection gives up after a refused answer and
// would keep an expired token in the address, so the stream is closed on any error and reopened
// here with a growing wait and the token current at that moment.

export interface EventSourceLike {
  onopen: ((event: Event) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  onerror: ((event: Event) => void) | null;
  close(): void;
}

export interface StreamMessage {
  kind: 'notification' | 'unread';
  payload: unknown;
}

export interface StreamOptions {
  /** The stream's address with the current token, or null while there is no token. */
  url: () => string | null;
  onMessage: (message: StreamMessage) => void;
  open?: (url: string) => EventSourceLike;
  setTimeout?: (callback: () => void, ms: number) => unknown;
  clearTimeout?: (handle: unknown) => void;
}

export const FIRST_RETRY_MS = 1000;
export const MAX_RETRY_MS = 30_000;

export function retryDelay(attempt: number): number {
  return Math.min(MAX_RETRY_MS, FIRST_RETRY_MS * 2 ** Math.max(0, attempt));
}

export function parseStreamMessage(data: unknown): StreamMessage | null {
  if (typeof data !== 'string') return null;
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return null;
  }
  if (!value || typeof value !== 'object') return null;
  const { kind, payload } = value as { kind?: unknown; payload?: unknown };
  return kind === 'notification' || kind === 'unread' ? { kind, payload } : null;
}

/** Keeps the stream open until the answered stop function is called. */
export function connectStream(options: StreamOptions): () => void {
  const open = options.open ?? ((url: string) => new EventSource(url));
  const later = options.setTimeout ?? ((callback, ms) => setTimeout(callback, ms));
  const cancel = options.clearTimeout ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  let source: EventSourceLike | null = null;
  let timer: unknown = null;
  let attempt = 0;
  let stopped = false;

  const schedule = () => {
    if (stopped) return;
    timer = later(connect, retryDelay(attempt++));
  };

  function connect() {
    timer = null;
    if (stopped) return;
    const url = options.url();
    if (!url) return schedule();
    let current: EventSourceLike;
    try {
      current = open(url);
    } catch (error) {
      console.warn('notification stream not opened:', error);
      return schedule();
    }
    source = current;
    current.onopen = () => {
      attempt = 0;
    };
    current.onmessage = (event) => {
      const message = parseStreamMessage(event.data);
      if (message) options.onMessage(message);
    };
    current.onerror = () => {
      if (source !== current) return;
      current.close();
      source = null;
      schedule();
    };
  }

  connect();
  return () => {
    stopped = true;
    if (timer !== null) cancel(timer);
    source?.close();
    source = null;
  };
}
