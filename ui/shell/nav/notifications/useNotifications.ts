import { useEffect, useState, useSyncExternalStore } from 'react';
import { notificationApi, streamUrl } from './api';
import { NotificationStore, readCount } from './store';
import { connectStream } from './stream';

export const COUNT_POLL_MS = 30_000;

/** One notification store per shell: count now and every 30 s, and the event stream. */
export function useNotificationClient(token: () => string | null): NotificationStore {
  const [store] = useState(() => new NotificationStore(notificationApi()));
  useEffect(() => {
    void store.refreshCount();
    const poll = setInterval(() => void store.refreshCount(), COUNT_POLL_MS);
    const stop = connectStream({
      url: () => streamUrl(token()),
      onMessage: (message) => {
        if (message.kind === 'notification') store.receive(message.payload);
        else {
          const count = readCount(message.payload);
          if (count !== null) store.setUnread(count);
        }
      },
    });
    return () => {
      clearInterval(poll);
      stop();
    };
  }, [store, token]);
  return store;
}

export function useNotificationState(store: NotificationStore) {
  return useSyncExternalStore(store.subscribe, store.getState);
}
