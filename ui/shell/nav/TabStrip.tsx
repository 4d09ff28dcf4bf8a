import { CloseOutlined } from '@ant-design/icons';
import { theme } from 'antd';
import type { Tab } from './tabs';
import { useNavText } from './navText';

export const STRIP_HEIGHT = 40;
export const TITLE_MAX_WIDTH = 160;

export interface TabStripProps {
  tabs: readonly Tab[];
  activeId: string | null;
  onActivate: (id: string) => void;
  onClose: (id: string) => void;
}

export function TabStrip({ tabs, activeId, onActivate, onClose }: TabStripProps) {
  const { token } = theme.useToken();
  const text = useNavText();
  return (
    <div
      role="tablist"
      aria-label="tabs"
      style={{
        height: STRIP_HEIGHT,
        flex: 'none',
        display: 'flex',
        alignItems: 'flex-end',
        gap: 2,
        padding: '0 8px',
        overflowX: 'auto',
        overflowY: 'hidden',
        borderBottom: `1px solid ${token.colorBorderSecondary}`,
        background: token.colorBgLayout,
      }}
    >
      {tabs.map((tab) => {
        const active = tab.id === activeId;
        return (
          <div
            key={tab.id}
            style={{
              display: 'flex',
              alignItems: 'center',
              height: STRIP_HEIGHT - 6,
              padding: '0 6px 0 12px',
              borderRadius: '8px 8px 0 0',
              background: active ? token.colorBgContainer : 'transparent',
              border: `1px solid ${active ? token.colorBorderSecondary : 'transparent'}`,
              borderBottom: 'none',
              flex: 'none',
            }}
          >
            <button
              type="button"
              role="tab"
              id={`tab-${tab.id}`}
              aria-selected={active}
              aria-controls={`panel-${tab.id}`}
              title={tab.title}
              onClick={() => onActivate(tab.id)}
              onAuxClick={(event) => event.button === 1 && onClose(tab.id)}
              style={{
                maxWidth: TITLE_MAX_WIDTH,
                overflow: 'hidden',
                textOverflow: 'ellipsis',
                whiteSpace: 'nowrap',
                border: 'none',
                background: 'transparent',
                cursor: 'pointer',
                padding: 0,
                color: active ? token.colorPrimary : token.colorText,
                fontWeight: active ? 600 : 400,
              }}
            >
              {tab.title || '\u00a0'}
            </button>
            <button
              type="button"
              aria-label={text('tabs.close', '关闭 {{title}}', { title: tab.title })}
              onClick={() => onClose(tab.id)}
              style={{
                marginLeft: 6,
                border: 'none',
                background: 'transparent',
                cursor: 'pointer',
                color: token.colorTextTertiary,
                fontSize: 11,
                padding: 2,
              }}
            >
              <CloseOutlined />
            </button>
          </div>
        );
      })}
    </div>
  );
}
