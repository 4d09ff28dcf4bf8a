import { BellOutlined } from '@ant-design/icons';
import { Badge, Button, Popover, Segmented, theme } from 'antd';
import { useState } from 'react';
import { useNavText } from '../navText';
import { ageText, isAlert, severityColor, type AppNotification } from './model';
import type { NotificationStore } from './store';
import { useNotificationState } from './useNotifications';

function Item({ item, onClick }: { item: AppNotification; onClick: () => void }) {
  const { token } = theme.useToken();
  const text = useNavText();
  return (
    <li>
      <button
        type="button"
        onClick={onClick}
        style={{
          display: 'flex',
          gap: 8,
          width: '100%',
          textAlign: 'left',
          padding: '8px 10px',
          border: 'none',
          borderRadius: 6,
          cursor: 'pointer',
          background: 'transparent',
          color: token.colorText,
          fontWeight: item.isRead ? 400 : 600,
        }}
      >
        <span
          aria-hidden
          style={{
            width: 8,
            height: 8,
            marginTop: 7,
            flex: 'none',
            borderRadius: 4,
            background: item.isRead ? 'transparent' : severityColor(item.severity, token.colorPrimary),
          }}
        />
        <span style={{ flex: 1, minWidth: 0 }}>
          <span
            style={{ display: 'block', overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}
          >
            {item.title}
          </span>
          <span style={{ fontSize: 12, color: token.colorTextTertiary, fontWeight: 400 }}>
            {ageText(item.createdAt, Date.now(), text)}
          </span>
        </span>
      </button>
    </li>
  );
}

/** The bell: unread count, and a drop-down of the latest notifications. */
export function Bell({ store }: { store: NotificationStore }) {
  const text = useNavText();
  const { token } = theme.useToken();
  const state = useNotificationState(store);
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<'messages' | 'alerts'>('messages');
  const hasAlerts = state.bell.some(isAlert);
  const shown = hasAlerts ? state.bell.filter((n) => isAlert(n) === (tab === 'alerts')) : state.bell;

  const openCentre = (id: string | null) => {
    setOpen(false);
    void store.openCentre(id);
  };

  const content = (
    <div style={{ width: 340 }} data-testid="bell-dropdown">
      <div
        style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', marginBottom: 6 }}
      >
        {hasAlerts ? (
          <Segmented
            size="small"
            value={tab}
            onChange={(value) => setTab(value as 'messages' | 'alerts')}
            options={[
              { value: 'messages', label: text('notifications.tabMessages', '消息') },
              { value: 'alerts', label: text('notifications.tabAlerts', '预警') },
            ]}
          />
        ) : (
          <strong>{text('notifications.title', '消息')}</strong>
        )}
        <Button size="small" type="link" onClick={() => void store.markAllRead()}>
          {text('notifications.markAllRead', '全部已读')}
        </Button>
      </div>
      <ul style={{ listStyle: 'none', margin: 0, padding: 0, maxHeight: 360, overflowY: 'auto' }}>
        {shown.map((item) => (
          <Item
            key={item.id}
            item={item}
            onClick={() => {
              void store.markRead(item.id);
              openCentre(item.id);
            }}
          />
        ))}
        {shown.length === 0 && (
          <li style={{ padding: 16, textAlign: 'center', color: token.colorTextTertiary }}>
            {text('notifications.empty', '暂无消息')}
          </li>
        )}
      </ul>
      <div
        style={{ borderTop: `1px solid ${token.colorBorderSecondary}`, paddingTop: 6, textAlign: 'center' }}
      >
        <Button type="link" size="small" onClick={() => openCentre(null)}>
          {text('notifications.viewAll', '查看全部 →')}
        </Button>
      </div>
    </div>
  );

  return (
    <Popover
      trigger="click"
      placement="bottomRight"
      open={open}
      onOpenChange={(next) => {
        setOpen(next);
        if (next) void store.loadDropdown();
      }}
      content={content}
    >
      <Button
        type="text"
        // The name carries the count the badge shows, so it says what is seen.
        aria-label={
          state.unread > 0
            ? text('notifications.bellUnread', '通知，{{count}} 条未读', {
                count: state.unread > 99 ? '99+' : state.unread,
              })
            : text('notifications.bell', '通知')
        }
        data-testid="bell"
        icon={
          <Badge count={state.unread} size="small" overflowCount={99} data-testid="unread-count">
            <BellOutlined style={{ fontSize: 18 }} />
          </Badge>
        }
      />
    </Popover>
  );
}
