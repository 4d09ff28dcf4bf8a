import { theme } from 'antd';
import { severityColor } from './model';
import type { NotificationStore } from './store';
import { useNotificationState } from './useNotifications';

/** Pop-up banners of first-seen notifications; click, Enter or Space marks read and opens the centre. */
export function Banners({ store }: { store: NotificationStore }) {
  const { token } = theme.useToken();
  const { banners } = useNotificationState(store);
  if (banners.length === 0) return null;
  return (
    <div
      aria-live="polite"
      style={{
        position: 'fixed',
        top: 56,
        right: 16,
        zIndex: 1100,
        display: 'flex',
        flexDirection: 'column',
        gap: 8,
      }}
    >
      {banners.map((item) => {
        const colour = severityColor(item.severity, token.colorPrimary);
        const open = () => {
          store.dismissBanner(item.id);
          void store.markRead(item.id);
          void store.openCentre(item.id);
        };
        return (
          <div
            key={item.id}
            role="button"
            tabIndex={0}
            data-testid="notification-banner"
            data-severity={item.severity ?? ''}
            onClick={open}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                open();
              }
            }}
            style={{
              width: 320,
              padding: '10px 14px',
              borderRadius: 8,
              cursor: 'pointer',
              color: '#fff',
              background: colour,
              boxShadow: token.boxShadow,
            }}
          >
            <div style={{ fontWeight: 600 }}>{item.title}</div>
            {item.body && (
              <div
                style={{
                  fontSize: 12,
                  opacity: 0.9,
                  overflow: 'hidden',
                  textOverflow: 'ellipsis',
                  whiteSpace: 'nowrap',
                }}
              >
                {item.body}
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
}
