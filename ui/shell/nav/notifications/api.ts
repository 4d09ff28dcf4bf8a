import { encodePathSegment, restBase, userApiClient, type ApiClient } from '../../api';
import { readCount, readList, type NotificationApi } from './store';

/** The notification endpoints through the user-level client (bearer token, no enterprise). */
export function notificationApi(client: ApiClient = userApiClient): NotificationApi {
  return {
    list: async (limit) => readList(await client.get(`/notifications?limit=${limit}`)),
    unreadCount: async () => {
      const count = readCount(await client.get('/notifications/unread-count'));
      if (count === null) throw new Error('unread count: unreadable answer');
      return count;
    },
    markRead: async (id) => void (await client.patch(`/notifications/${encodePathSegment(id)}/read`)),
    markAllRead: async () => void (await client.post('/notifications/read-all')),
    remove: async (id) => void (await client.delete(`/notifications/${encodePathSegment(id)}`)),
    clear: async () => void (await client.delete('/notifications/clear')),
  };
}

/** The stream's address; EventSource can't send headers, so the service takes the token in the query. */
export function streamUrl(token: string | null): string | null {
  return token ? `${restBase()}/notifications/stream?access_token=${encodeURIComponent(token)}` : null;
}
