import { Button, Drawer, Segmented, Tag, theme } from 'antd';
import { useState } from 'react';
import { isInHost, openExternal } from '../../host';
import { toast } from '../../blocks';
import { useNavText } from '../navText';
import {
  actionTarget,
  ageText,
  categoryChip,
  severityText,
  detailRows,
  isAlert,
  severityColor,
  type ActionTarget,
  type AppNotification,
} from './model';
import type { NotificationStore } from './store';
import { useNotificationState } from './useNotifications';

type Filter = 'all' | 'unread' | 'alerts';

export function applyFilter(items: readonly AppNotification[], filter: Filter): AppNotification[] {
  if (filter === 'unread') return items.filter((n) => !n.isRead);
  if (filter === 'alerts') return items.filter(isAlert);
  return [...items];
}

/** Follows "前往处理": an in-app route becomes a tab, a web address goes to the system browser. */
export function followAction(target: ActionTarget, openTab: (path: string) => void): void {
  if (target.kind === 'route') {
    openTab(target.path);
    return;
  }
  if (isInHost()) {
    openExternal(target.url).catch((error: unknown) =>
      toast.error(String((error as Error)?.message ?? error)),
    );
  } else {
    window.open(target.url, '_blank', 'noopener,noreferrer');
  }
}

function Detail({
  item,
  store,
  onOpen,
}: {
  item: AppNotification;
  store: NotificationStore;
  onOpen: (path: string) => void;
}) {
  const text = useNavText();
  const { token } = theme.useToken();
  const chip = categoryChip(item, text);
  const target = actionTarget(item);
  return (
    <section data-testid="notification-detail" style={{ display: 'flex', flexDirection: 'column', gap: 10 }}>
      <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
        <span
          role="img"
          aria-label={severityText(item.severity, text)}
          style={{
            width: 10,
            height: 10,
            borderRadius: 5,
            background: severityColor(item.severity, token.colorPrimary),
          }}
        />
        {chip.label && <Tag color={chip.color}>{chip.label}</Tag>}
        <span style={{ color: token.colorTextTertiary, fontSize: 12 }}>
          {ageText(item.createdAt, Date.now(), text)}
        </span>
      </div>
      <h3 style={{ margin: 0 }}>{item.title}</h3>
      {item.body && <div style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>{item.body}</div>}
      {detailRows(item).length > 0 && (
        <dl style={{ display: 'grid', gridTemplateColumns: 'max-content 1fr', gap: '4px 12px', margin: 0 }}>
          {detailRows(item).map(([key, value]) => (
            <div key={key} style={{ display: 'contents' }}>
              <dt style={{ color: token.colorTextSecondary }}>{key}</dt>
              <dd style={{ margin: 0, overflowWrap: 'anywhere' }}>{value}</dd>
            </div>
          ))}
        </dl>
      )}
      <div style={{ display: 'flex', gap: 8 }}>
        {target && (
          <Button
            type="primary"
            onClick={() => {
              followAction(target, onOpen);
              if (target.kind === 'route') store.closeCentre();
            }}
          >
            {text('notifications.goHandle', '前往处理')}
          </Button>
        )}
        <Button danger onClick={() => void store.remove(item.id)}>
          {text('notifications.delete', '删除')}
        </Button>
        <Button onClick={() => store.select(null)}>{text('notifications.close', '关闭')}</Button>
      </div>
    </section>
  );
}

/** The notification centre ("消息中心"): filters, list and the selected notification's detail. */
export function NotificationCentre({
  store,
  onOpen,
}: {
  store: NotificationStore;
  onOpen: (path: string) => void;
}) {
  const text = useNavText();
  const { token } = theme.useToken();
  const state = useNotificationState(store);
  const [filter, setFilter] = useState<Filter>('all');
  const items = applyFilter(state.centre, filter);
  const selected = state.selectedId ? state.centre.find((n) => n.id === state.selectedId) : undefined;

  return (
    <Drawer
      open={state.centreOpen}
      onClose={() => store.closeCentre()}
      title={text('notifications.centre', '消息中心')}
      size={760}
      keyboard
      extra={
        <div style={{ display: 'flex', gap: 8 }}>
          <Button size="small" onClick={() => void store.markAllRead()}>
            {text('notifications.markAllRead', '全部已读')}
          </Button>
          <Button size="small" danger onClick={() => void store.clear()}>
            {text('notifications.clear', '清空')}
          </Button>
        </div>
      }
    >
      <div data-testid="notification-centre" style={{ display: 'flex', gap: 16, height: '100%' }}>
        <div style={{ width: 300, flex: 'none', display: 'flex', flexDirection: 'column', gap: 8 }}>
          <Segmented
            block
            value={filter}
            onChange={(value) => setFilter(value as Filter)}
            options={[
              { value: 'all', label: text('notifications.filterAll', '全部') },
              { value: 'unread', label: text('notifications.filterUnread', '未读') },
              { value: 'alerts', label: text('notifications.filterAlerts', '预警') },
            ]}
          />
          {state.centreLoading && state.centre.length === 0 ? (
            <div style={{ padding: 16, color: token.colorTextTertiary }}>
              {text('notifications.loading', '加载中…')}
            </div>
          ) : items.length === 0 ? (
            <div style={{ padding: 16, color: token.colorTextTertiary }}>
              {filter === 'unread'
                ? text('notifications.allRead', '已全部读完')
                : text('notifications.empty', '暂无消息')}
            </div>
          ) : (
            <ul style={{ listStyle: 'none', margin: 0, padding: 0, overflowY: 'auto' }}>
              {items.map((item) => (
                <li key={item.id}>
                  <button
                    type="button"
                    aria-current={item.id === state.selectedId}
                    onClick={() => store.select(item.id)}
                    style={{
                      display: 'flex',
                      gap: 8,
                      width: '100%',
                      textAlign: 'left',
                      padding: '8px 10px',
                      border: 'none',
                      borderRadius: 6,
                      cursor: 'pointer',
                      color: token.colorText,
                      background: item.id === state.selectedId ? token.colorPrimaryBg : 'transparent',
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
                        background: severityColor(item.severity, token.colorPrimary),
                        opacity: item.isRead ? 0.3 : 1,
                      }}
                    />
                    <span style={{ flex: 1, minWidth: 0 }}>
                      <span
                        style={{
                          display: 'block',
                          overflow: 'hidden',
                          textOverflow: 'ellipsis',
                          whiteSpace: 'nowrap',
                        }}
                      >
                        {item.title}
                      </span>
                      <span style={{ fontSize: 12, color: token.colorTextTertiary, fontWeight: 400 }}>
                        {ageText(item.createdAt, Date.now(), text)}
                      </span>
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
        <div style={{ flex: 1, minWidth: 0 }}>
          {selected && <Detail item={selected} store={store} onOpen={onOpen} />}
        </div>
      </div>
    </Drawer>
  );
}
