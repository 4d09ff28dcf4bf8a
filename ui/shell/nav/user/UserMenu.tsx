import { Avatar, Dropdown } from 'antd';
import { useState } from 'react';
import { useSession } from '../../sign-in';
import { toast } from '../../blocks';
import { errorMessage } from '../../api';
import { useNavText } from '../navText';
import { AvatarDialog } from './AvatarDialog';
import { displayNameOf, useProfile, useSetAvatar } from './profile';

/** The avatar with the user menu: change picture, personal settings, dashboard, sign out. */
export function UserMenu({ onOpen }: { onOpen: (path: string, title?: string) => void }) {
  const text = useNavText();
  const session = useSession();
  const profile = useProfile();
  const setAvatar = useSetAvatar();
  const [dialog, setDialog] = useState(false);
  const name = displayNameOf(profile.data, session.user());
  const avatarUrl = profile.data?.avatarUrl;

  const signOut = () =>
    session
      .signOut('/login')
      .catch((error: unknown) =>
        toast.error(`${text('logoutFailed', '退出失败，请重试')}: ${errorMessage(error)}`),
      );

  return (
    <>
      <Dropdown
        trigger={['click']}
        placement="bottomRight"
        menu={{
          items: [
            { key: 'avatar', label: text('avatar.change', '更换头像') },
            { key: 'settings', label: text('avatar.personalSettings', '个人设置') },
            { key: 'dashboard', label: text('avatar.dashboard', '工作台') },
            { type: 'divider' },
            { key: 'logout', label: text('logout', '退出登录'), danger: true },
          ],
          onClick: ({ key }) => {
            if (key === 'avatar') setDialog(true);
            else if (key === 'settings')
              onOpen('/personal-settings', text('avatar.personalSettings', '个人设置'));
            else if (key === 'dashboard') onOpen('/dashboard', text('avatar.dashboard', '工作台'));
            else if (key === 'logout') void signOut();
          },
        }}
      >
        <button
          type="button"
          data-testid="user-menu"
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 8,
            border: 'none',
            background: 'transparent',
            cursor: 'pointer',
            color: 'inherit',
          }}
        >
          {avatarUrl ? (
            <Avatar src={avatarUrl} size={30} alt="" />
          ) : (
            <Avatar
              size={30}
              aria-hidden
              style={{ background: 'linear-gradient(135deg, #477969, #9ACCB8)', color: '#fff' }}
            >
              {Array.from(name)[0]?.toUpperCase()}
            </Avatar>
          )}
          <span
            data-testid="display-name"
            style={{ maxWidth: 140, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}
          >
            {name}
          </span>
        </button>
      </Dropdown>
      <AvatarDialog open={dialog} current={avatarUrl} onClose={() => setDialog(false)} onSaved={setAvatar} />
    </>
  );
}
