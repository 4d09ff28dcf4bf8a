import { QueryClient, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';

/** The server-state cache of one running interface: queries retried up to 3 times, mutations never. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { retry: 3, refetchOnWindowFocus: false },
      mutations: { retry: false },
    },
  });
}

/** Refetches every cached query whose key begins with the list's name. */
export function invalidateList(client: QueryClient, listName: string): Promise<void> {
  return client.invalidateQueries({ queryKey: [listName] });
}

export function useInvalidateList(): (listName: string) => Promise<void> {
  const client = useQueryClient();
  return useCallback((listName: string) => invalidateList(client, listName), [client]);
}
