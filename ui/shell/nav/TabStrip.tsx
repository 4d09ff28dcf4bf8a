import { CloseOutlined } from '@ant-design/icons';
import { theme } from 'antd';
import { useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import type { Tab } from './tabs';
import { useNavText } from './navText';

export const STRIP_HEIGHT = 40;
export const TITLE_MAX_WIDTH = 160;
const CLOSE_SIZE = 18;
const EDGE = 8;

export interface TabStripProps {
  tabs: readonly Tab[];
  activeId: string | null;
  onActivate: (id: string) => void;
  onClose: (id: string) => void;
}

/** Where each tab's close button sits: the right end of its tab, in the scrolled strip's coordinates. */
type ClosePositions = Record<string, number>;

/**
 * The open tabs. The tab list holds only the tabs (a list of tabs may own nothing else); each tab's
 * close button lies outside it, drawn over the right end of its tab. The active tab is scrolled into
 * view. Keys on a tab: arrows, Home and End move between tabs, Delete closes the tab.
 */
export function TabStrip({ tabs, activeId, onActivate, onClose }: TabStripProps) {
  const { token } = theme.useToken();
  const text = useNavText();
  const scroller = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const tabElements = useRef(new Map<string, HTMLButtonElement>());
  const [closeAt, setCloseAt] = useState<ClosePositions>({});

  // Tabs change width with their titles; the close buttons follow.
  useLayoutEffect(() => {
    const measure = () => {
      const next: ClosePositions = {};
      for (const [id, el] of tabElements.current) {
        next[id] = el.offsetLeft + el.offsetWidth - CLOSE_SIZE - 6;
      }
      setCloseAt((current) => (JSON.stringify(current) === JSON.stringify(next) ? current : next));
    };
    measure();
    if (typeof ResizeObserver === 'undefined' || !list.current) return;
    const observer = new ResizeObserver(measure);
    observer.observe(list.current);
    for (const el of tabElements.current.values()) observer.observe(el);
    return () => observer.disconnect();
  }, [tabs]);

  useLayoutEffect(() => {
    const box = scroller.current;
    const el = activeId ? tabElements.current.get(activeId) : undefined;
    if (!box || !el) return;
    const left = el.offsetLeft - EDGE;
    const right = el.offsetLeft + el.offsetWidth + EDGE;
    if (left < box.scrollLeft) box.scrollLeft = left;
    else if (right > box.scrollLeft + box.clientWidth) box.scrollLeft = right - box.clientWidth;
  }, [activeId, tabs, closeAt]);

  const focusTab = (index: number) => {
    const tab = tabs[(index + tabs.length) % tabs.length];
    if (!tab) return;
    onActivate(tab.id);
    tabElements.current.get(tab.id)?.focus();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number, id: string) => {
    const moves: Record<string, number> = {
      ArrowRight: index + 1,
      ArrowLeft: index - 1,
      Home: 0,
      End: tabs.length - 1,
    };
    if (event.key in moves) {
      event.preventDefault();
      focusTab(moves[event.key]!);
    } else if (event.key === 'Delete') {
      event.preventDefault();
      onClose(id);
      // The tab that takes its place keeps the focus in the strip.
      requestAnimationFrame(() => {
        const next = list.current?.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]');
        next?.focus();
      });
    }
  };

  return (
    <div
      ref={scroller}
      data-testid="tab-strip"
      style={{
        position: 'relative',
        height: STRIP_HEIGHT,
        flex: 'none',
        overflowX: 'auto',
        overflowY: 'hidden',
        borderBottom: `1px solid ${token.colorBorderSecondary}`,
        background: token.colorBgLayout,
      }}
    >
      <div
        ref={list}
        role="tablist"
        aria-label={text('tabs.label', '已打开的页面')}
        style={{
          display: 'flex',
          alignItems: 'flex-end',
          gap: 2,
          height: '100%',
          width: 'max-content',
          padding: `0 ${EDGE}px`,
        }}
      >
        {tabs.map((tab, index) => {
          const active = tab.id === activeId;
          return (
            <button
              key={tab.id}
              ref={(el) => {
                if (el) tabElements.current.set(tab.id, el);
                else tabElements.current.delete(tab.id);
              }}
              type="button"
              role="tab"
              id={`tab-${tab.id}`}
              aria-selected={active}
              aria-controls={`panel-${tab.id}`}
              aria-keyshortcuts="Delete"
              tabIndex={active ? 0 : -1}
              title={tab.title}
              onClick={() => onActivate(tab.id)}
              onAuxClick={(event) => event.button === 1 && onClose(tab.id)}
              onKeyDown={(event) => onKeyDown(event, index, tab.id)}
              style={{
                flex: 'none',
                display: 'flex',
                alignItems: 'center',
                height: STRIP_HEIGHT - 6,
                padding: `0 ${CLOSE_SIZE + 12}px 0 12px`,
                borderRadius: '8px 8px 0 0',
                border: `1px solid ${active ? token.colorBorderSecondary : 'transparent'}`,
                borderBottom: 'none',
                background: active ? token.colorBgContainer : 'transparent',
                cursor: 'pointer',
                color: active ? token.colorPrimaryText : token.colorText,
                fontWeight: active ? 600 : 400,
                font: 'inherit',
              }}
            >
              <span
                style={{
                  maxWidth: TITLE_MAX_WIDTH,
                  overflow: 'hidden',
                  textOverflow: 'ellipsis',
                  whiteSpace: 'nowrap',
                  fontWeight: active ? 600 : 400,
                }}
              >
                {tab.title || '\u00a0'}
              </span>
            </button>
          );
        })}
      </div>
      {tabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          aria-label={text('tabs.close', '关闭 {{title}}', { title: tab.title })}
          tabIndex={tab.id === activeId ? 0 : -1}
          onClick={() => onClose(tab.id)}
          style={{
            position: 'absolute',
            bottom: (STRIP_HEIGHT - 6 - CLOSE_SIZE) / 2,
            left: closeAt[tab.id] ?? 0,
            visibility: tab.id in closeAt ? 'visible' : 'hidden',
            width: CLOSE_SIZE,
            height: CLOSE_SIZE,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            border: 'none',
            borderRadius: 4,
            background: 'transparent',
            cursor: 'pointer',
            color: token.colorTextSecondary,
            fontSize: 11,
            padding: 0,
          }}
        >
          <CloseOutlined />
        </button>
      ))}
    </div>
  );
}
