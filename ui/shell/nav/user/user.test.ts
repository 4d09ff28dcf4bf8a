import { describe, expect, it } from 'vitest';
import { avatarFileProblem, MAX_AVATAR_BYTES, PRESET_AVATARS } from './AvatarDialog';
import { displayNameOf } from './profile';

describe('display name', () => {
  it.each([
    [{ displayName: '王敏' }, { name: 'wm' }, '王敏'],
    [{ displayName: '  ' }, { name: 'wm' }, 'wm'],
    [undefined, { preferred_username: 'admin' }, 'admin'],
    [{ email: 'buyer@demo.test' }, {}, 'buyer'],
    [undefined, { email: 'clerk@north.test' }, 'clerk'],
    [{ email: '@nobody' }, null, '用户'],
    [undefined, null, '用户'],
  ])('profile %j and token %j show %s', (profile, token, name) =>
    expect(displayNameOf(profile, token as Record<string, unknown> | null)).toBe(name),
  );
});

describe('avatar upload check', () => {
  const file = (type: string, size: number) => new File([new Uint8Array(size)], 'a', { type });
  it.each([
    ['image/png', 10, null],
    ['image/jpeg', MAX_AVATAR_BYTES, null],
    ['image/jpeg', MAX_AVATAR_BYTES + 1, 'size'],
    ['image/gif', 10, 'type'],
    ['', 10, 'type'],
  ])('%s of %i bytes → %s', (type, size, problem) =>
    expect(avatarFileProblem(file(type, size))).toBe(problem),
  );

  it('offers 30 presets in two styles', () => {
    expect(PRESET_AVATARS.people).toHaveLength(15);
    expect(PRESET_AVATARS.abstract).toHaveLength(15);
    expect(new Set([...PRESET_AVATARS.people, ...PRESET_AVATARS.abstract]).size).toBe(30);
  });
});
