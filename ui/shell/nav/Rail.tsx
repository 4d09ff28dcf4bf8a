import {
  AppstoreOutlined,
  CarOutlined,
  DatabaseOutlined,
  SearchOutlined,
  ShoppingCartOutlined,
} from '@ant-design/icons';
import { theme } from 'antd';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { NAV_GROUPS, type NavGroup } from './navTable';
import { useNavText } from './navText';

export const OPEN_DELAY_MS = 60;
export const CLOSE_DELAY_MS = 220;
export const RAIL_WIDTH = 76;

const ICONS: Record<NavGroup['id'], ReactNode> = {
  products: <AppstoreOutlined />,
  purchase: <ShoppingCartOutlined />,
  warehouse: <DatabaseOutlined />,
  shipping: <CarOutlined />,
};

export interface RailProps {
  activeGroupId: string | null;
  onOpen: (path: string) => void;
  onFind: () => void;
}

/** The narrow rail: logo, page finder, and the four groups whose pages show in a pop-over on hover. */
export function Rail({ activeGroupId, onOpen, onFind }: RailProps) {
  const text = useNavText();
  const { token } = theme.useToken();
  const [openGroup, setOpenGroup] = useState<NavGroup['id'] | null>(null);
  const openTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const clear = () => {
    if (openTimer.current) clearTimeout(openTimer.current);
    if (closeTimer.current) clearTimeout(closeTimer.current);
    openTimer.current = closeTimer.current = null;
  };
  const openSoon = (id: NavGroup['id']) => {
    clear();
    openTimer.current = setTimeout(() => setOpenGroup(id), OPEN_DELAY_MS);
  };
  const closeSoon = () => {
    clear();
    closeTimer.current = setTimeout(() => setOpenGroup(null), CLOSE_DELAY_MS);
  };
  useEffect(() => clear, []);
  useEffect(() => {
    if (!openGroup) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        clear();
        setOpenGroup(null);
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [openGroup]);

  const group = NAV_GROUPS.find((g) => g.id === openGroup);
  const railButton = (active: boolean) => ({
    width: 64,
    padding: '8px 0',
    border: 'none',
    borderRadius: 8,
    cursor: 'pointer',
    display: 'flex',
    flexDirection: 'column' as const,
    alignItems: 'center',
    gap: 4,
    fontSize: 12,
    color: active ? token.colorPrimary : token.colorText,
    background: active ? token.colorPrimaryBg : 'transparent',
  });

  return (
    <nav
      aria-label={text('rail.label', '功能模块')}
      style={{
        width: RAIL_WIDTH,
        flex: 'none',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        gap: 6,
        padding: '10px 0',
        borderRight: `1px solid ${token.colorBorderSecondary}`,
        background: token.colorBgContainer,
        position: 'relative',
        zIndex: 20,
      }}
    >
      <button
        type="button"
        aria-label="Velmor Vezade"
        data-testid="rail-logo"
        onClick={() => onOpen('/')}
        style={{
          width: 40,
          height: 40,
          borderRadius: 10,
          border: 'none',
          cursor: 'pointer',
          color: '#fff',
          fontWeight: 700,
          fontSize: 20,
          background: 'linear-gradient(135deg, #477969, #9ACCB8)',
          marginBottom: 6,
        }}
      >
        V
      </button>
      <button
        type="button"
        onClick={onFind}
        // The name holds the shortcut the button shows.
        aria-label={`${text('finder.open', '搜索页面')} Ctrl K`}
        aria-keyshortcuts="Control+K"
        title={`${text('finder.open', '搜索页面')} (Ctrl+K)`}
        data-testid="rail-search"
        style={{ ...railButton(false), border: `1px solid ${token.colorBorder}`, padding: '6px 0' }}
      >
        <SearchOutlined />
        <span style={{ color: token.colorTextSecondary, fontSize: 11 }}>Ctrl K</span>
      </button>
      {NAV_GROUPS.map((g) => (
        <button
          key={g.id}
          type="button"
          aria-haspopup="menu"
          aria-expanded={openGroup === g.id}
          data-group={g.id}
          onMouseEnter={() => openSoon(g.id)}
          onMouseLeave={closeSoon}
          onClick={() => {
            clear();
            setOpenGroup((current) => (current === g.id ? null : g.id));
          }}
          style={railButton(activeGroupId === g.id || openGroup === g.id)}
        >
          <span style={{ fontSize: 18 }}>{ICONS[g.id]}</span>
          {text(g.labelKey)}
        </button>
      ))}
      {group && (
        <div
          role="menu"
          aria-label={text(group.labelKey)}
          onMouseEnter={clear}
          onMouseLeave={closeSoon}
          style={{
            position: 'absolute',
            left: RAIL_WIDTH,
            top: 0,
            bottom: 0,
            width: 240,
            overflowY: 'auto',
            padding: '12px 8px',
            background: token.colorBgElevated,
            boxShadow: token.boxShadowSecondary,
            borderRight: `1px solid ${token.colorBorderSecondary}`,
          }}
        >
          <div style={{ fontWeight: 600, padding: '4px 12px 8px', color: token.colorTextSecondary }}>
            {text(group.labelKey)}
          </div>
          {group.items.map((item) => (
            <button
              key={item.route}
              type="button"
              role="menuitem"
              onClick={() => {
                clear();
                setOpenGroup(null);
                onOpen(item.route);
              }}
              style={{
                display: 'block',
                width: '100%',
                textAlign: 'left',
                padding: '7px 12px',
                border: 'none',
                borderRadius: 6,
                background: 'transparent',
                color: token.colorText,
                cursor: 'pointer',
              }}
              onMouseEnter={(e) => (e.currentTarget.style.background = token.colorFillSecondary)}
              onMouseLeave={(e) => (e.currentTarget.style.background = 'transparent')}
            >
              {text(item.labelKey)}
            </button>
          ))}
        </div>
      )}
    </nav>
  );
}
