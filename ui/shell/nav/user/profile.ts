import { useQuery, useQueryClient } from '@tanstack/react-query';
import { userApiClient } from '../../api';

export interface Profile {
  displayName?: string;
  email?: string;
  avatarUrl?: string;
}

export const PROFILE_KEY = ['users', 'me'] as const;

function text(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() ? value.trim() : undefined;
}

/** The name shown: profile name, else the token's user name, else the mailbox name, else "用户". */
export function displayNameOf(
  profile: Profile | undefined,
  tokenUser: Record<string, unknown> | null,
): string {
  const email = text(profile?.email) ?? text(tokenUser?.email);
  return (
    text(profile?.displayName) ??
    text(tokenUser?.name) ??
    text(tokenUser?.preferred_username) ??
    text(tokenUser?.username) ??
    (email && email.includes('@') ? email.slice(0, email.indexOf('@')) || undefined : undefined) ??
    '用户'
  );
}

/** The signed-in user's profile; a failed load leaves the name from the token. */
export function useProfile() {
  return useQuery({
    queryKey: PROFILE_KEY,
    queryFn: async (): Promise<Profile> => {
      const answer = (await userApiClient.get('/users/me')) as Record<string, unknown> | undefined;
      return {
        displayName: text(answer?.displayName),
        email: text(answer?.email),
        avatarUrl: text(answer?.avatarUrl),
      };
    },
    staleTime: 5 * 60 * 1000,
    retry: false,
  });
}

export function useSetAvatar() {
  const client = useQueryClient();
  return (avatarUrl: string) =>
    client.setQueryData<Profile>(PROFILE_KEY, (old) => ({ ...(old ?? {}), avatarUrl }));
}
