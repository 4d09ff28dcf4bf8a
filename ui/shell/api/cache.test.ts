import { QueryObserver } from '@tanstack/react-query';
import { describe, expect, it, vi } from 'vitest';
import { createQueryClient, invalidateList } from './cache';

describe('server-state cache', () => {
  it('retries a failing query 3 times and a failing mutation never', async () => {
    const client = createQueryClient();
    const load = vi.fn().mockRejectedValue(new Error('down'));
    await expect(client.fetchQuery({ queryKey: ['orders'], queryFn: load, retryDelay: 0 })).rejects.toThrow();
    expect(load).toHaveBeenCalledTimes(4);

    const save = vi.fn().mockRejectedValue(new Error('down'));
    const mutation = client.getMutationCache().build(client, { mutationFn: save });
    await expect(mutation.execute(undefined)).rejects.toThrow();
    expect(save).toHaveBeenCalledTimes(1);
  });

  it('invalidates exactly the keys that begin with the list name', async () => {
    const client = createQueryClient();
    const loads: string[] = [];
    const keys = [['orders', { page: 1 }], ['orders', { page: 2 }], ['orders-archive'], ['items']];
    const observers = keys.map(
      (queryKey) =>
        new QueryObserver(client, {
          queryKey,
          queryFn: async () => {
            loads.push(JSON.stringify(queryKey));
            return 1;
          },
        }),
    );
    const unsubscribes = observers.map((o) => o.subscribe(() => {}));
    await vi.waitFor(() => expect(observers.every((o) => o.getCurrentResult().isSuccess)).toBe(true), {
      timeout: 5_000,
    });
    loads.length = 0;

    await invalidateList(client, 'orders');
    expect(loads.sort()).toEqual(['["orders",{"page":1}]', '["orders",{"page":2}]']);
    unsubscribes.forEach((u) => u());
    client.clear();
  });
});
