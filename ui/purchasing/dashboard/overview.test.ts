import { describe, expect, it, vi } from 'vitest';
import type { ApiClient } from '../../shell/api';
import { syncAll, type SyncProgress } from './overview';

type Handler = (path: string) => Promise<unknown>;

function fakeClient(handlers: { get: Handler; post: Handler }) {
  const get = vi.fn(handlers.get);
  const post = vi.fn(handlers.post);
  return { client: { get, post } as unknown as ApiClient, get, post };
}

const fail = (path: string) => Promise.reject(new Error(`API 500 ${path}: boom`));

describe('Sync All', () => {
  it('syncs FBA and every credential, whatever the list shape', async () => {
    for (const answer of [
      [{ id: 'c1' }, { id: 'c2' }],
      { rows: [{ id: 'c1' }, { id: 'c2' }] },
      { data: [{ id: 'c1' }, { id: 'c2' }] },
    ]) {
      const { client, post } = fakeClient({
        get: () => Promise.resolve(answer),
        post: () => Promise.resolve({}),
      });
      await expect(syncAll(client)).resolves.toEqual([]);
      expect(post.mock.calls.map((c) => c[0]).sort()).toEqual([
        '/vezade/alibaba/credentials/c1/sync',
        '/vezade/alibaba/credentials/c2/sync',
        '/vezade/fba-inventory/sync',
      ]);
    }
  });

  it('still syncs FBA without credentials', async () => {
    const { client, post } = fakeClient({ get: () => Promise.resolve([]), post: () => Promise.resolve({}) });
    await expect(syncAll(client)).resolves.toEqual([]);
    expect(post).toHaveBeenCalledWith('/vezade/fba-inventory/sync');
    expect(post).toHaveBeenCalledTimes(1);
  });

  it('keeps going past a failing credential and names what failed', async () => {
    const { client, post } = fakeClient({
      get: () => Promise.resolve([{ id: 'c1' }, { id: 'bad' }, { id: 'c3' }]),
      post: (path) => (path.includes('/bad/') ? fail(path) : Promise.resolve({})),
    });
    await expect(syncAll(client)).resolves.toEqual(['1688']);
    expect(post).toHaveBeenCalledTimes(4);
  });

  it('reports FBA and an unreadable credential list', async () => {
    const { client } = fakeClient({ get: fail, post: fail });
    await expect(syncAll(client)).resolves.toEqual(['1688', 'FBA']);
  });

  it('reports progress up to every request done', async () => {
    const seen: SyncProgress[] = [];
    const { client } = fakeClient({
      get: () => Promise.resolve([{ id: 'a' }, { id: 'b' }]),
      post: () => Promise.resolve({}),
    });
    await syncAll(client, (p) => seen.push(p));
    expect(seen.at(-1)).toEqual({ done: 4, total: 4 });
    expect(seen.every((p) => p.done <= p.total)).toBe(true);
  });

  it('escapes credential ids in the path', async () => {
    const { client, post } = fakeClient({
      get: () => Promise.resolve([{ id: 'a/b' }]),
      post: () => Promise.resolve({}),
    });
    await syncAll(client);
    expect(post).toHaveBeenCalledWith('/vezade/alibaba/credentials/a%2Fb/sync');
  });
});
