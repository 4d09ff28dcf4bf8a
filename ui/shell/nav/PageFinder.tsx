import { Input, Modal, theme, type InputRef } from 'antd';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { SUPPORTED_LANGUAGES } from '../i18n';
import { catalogueLookup, findPages } from './finder';
import { useNavText } from './navText';

/**
 * The other language's navigation labels, fetched once (the shell asks for them when it mounts). Until
 * they are in, the finder searches its own language only, and Enter waits for them.
 */
let otherLabels: Promise<unknown> | null = null;
let otherLoaded: { catalogue: unknown } | null = null;
export function loadOtherLabels(current: string): Promise<unknown> {
  const other = SUPPORTED_LANGUAGES.find((lng) => lng !== current);
  if (!other) return Promise.resolve(null);
  otherLabels ??= fetch(`/locales/${other}/nav.json`)
    .then((response) => (response.ok ? (response.json() as Promise<unknown>) : null))
    .then((catalogue) => {
      otherLoaded = { catalogue };
      return catalogue;
    })
    .catch((error: unknown) => {
      console.warn('finder: other language labels not loaded:', error);
      otherLabels = null;
      return null;
    });
  return otherLabels;
}

const VISUALLY_HIDDEN = {
  position: 'absolute',
  width: 1,
  height: 1,
  margin: -1,
  padding: 0,
  overflow: 'hidden',
  clip: 'rect(0 0 0 0)',
  whiteSpace: 'nowrap',
  border: 0,
} as const;

export interface PageFinderProps {
  open: boolean;
  onClose: () => void;
  onOpen: (path: string) => void;
}

/** Quick search over every navigation item in both languages; Enter opens the chosen page. */
export function PageFinder({ open, onClose, onOpen }: PageFinderProps) {
  const text = useNavText();
  const { i18n } = useTranslation('nav');
  const { token } = theme.useToken();
  const [query, setQuery] = useState('');
  const [cursor, setCursor] = useState(0);
  const [other, setOther] = useState<unknown>(() => otherLoaded?.catalogue ?? null);
  const input = useRef<InputRef>(null);
  // Focus goes back to where it was only when the finder is dismissed: after a page was chosen the
  // user is already working on it, and the end of the closing animation must not pull focus away.
  const [restoreFocus, setRestoreFocus] = useState(true);

  useEffect(() => {
    if (!open) return;
    let live = true;
    void loadOtherLabels(i18n.language).then((catalogue) => live && setOther(catalogue));
    return () => {
      live = false;
    };
  }, [open, i18n.language]);

  const search = useCallback(
    (text: string, otherCatalogue: unknown) => {
      const own = i18n.getResourceBundle(i18n.language, 'nav') as unknown;
      return findPages(text, { lookup: [catalogueLookup(own), catalogueLookup(otherCatalogue)] });
    },
    [i18n],
  );
  const hits = useMemo(() => search(query, other), [search, query, other]);

  const close = () => {
    setQuery('');
    setCursor(0);
    onClose();
  };
  const choose = (route: string | undefined) => {
    if (!route) return;
    setRestoreFocus(false);
    close();
    onOpen(route);
  };

  return (
    <Modal
      open={open}
      onCancel={close}
      footer={null}
      closable={false}
      // The dialog's name; the input says what it is for, so the title is not shown.
      title={text('finder.open', '搜索页面')}
      width={560}
      destroyOnHidden
      focusTriggerAfterClose={restoreFocus}
      afterOpenChange={(visible) => {
        if (visible) input.current?.focus();
        else setRestoreFocus(true);
      }}
      styles={{ header: VISUALLY_HIDDEN, body: { padding: 0 } }}
    >
      <Input
        ref={input}
        autoFocus
        size="large"
        variant="borderless"
        role="combobox"
        aria-expanded
        aria-controls="page-finder-list"
        aria-label={text('finder.open', '搜索页面')}
        placeholder={text('finder.placeholder', '输入页面名称或路径')}
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setCursor(0);
        }}
        onKeyDown={(event) => {
          if (event.key === 'ArrowDown') {
            event.preventDefault();
            setCursor((c) => Math.min(c + 1, hits.length - 1));
          } else if (event.key === 'ArrowUp') {
            event.preventDefault();
            setCursor((c) => Math.max(c - 1, 0));
          } else if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
            event.preventDefault();
            if (otherLoaded) {
              choose(hits[cursor]?.route);
            } else {
              // A name in the other language matches only once its labels are in: wait for them.
              const typed = query;
              const at = cursor;
              void loadOtherLabels(i18n.language).then((catalogue) => {
                const found = search(typed, catalogue);
                choose(found[Math.min(at, found.length - 1)]?.route);
              });
            }
          }
        }}
      />
      <ul
        id="page-finder-list"
        role="listbox"
        style={{ listStyle: 'none', margin: 0, padding: 6, maxHeight: 360, overflowY: 'auto' }}
      >
        {hits.length === 0 && (
          <li style={{ padding: 12, color: token.colorTextTertiary }}>
            {text('finder.empty', '没有匹配的页面')}
          </li>
        )}
        {hits.map((hit, index) => (
          <li
            key={hit.route}
            role="option"
            aria-selected={index === cursor}
            onMouseEnter={() => setCursor(index)}
            onClick={() => choose(hit.route)}
            style={{
              display: 'flex',
              justifyContent: 'space-between',
              gap: 12,
              padding: '8px 12px',
              borderRadius: 6,
              cursor: 'pointer',
              background: index === cursor ? token.colorPrimaryBg : 'transparent',
            }}
          >
            <span>
              {text(hit.labelKey)}
              <span style={{ color: token.colorTextTertiary, marginLeft: 8 }}>{text(hit.groupKey)}</span>
            </span>
            <span style={{ color: token.colorTextTertiary, fontFamily: 'monospace' }}>{hit.route}</span>
          </li>
        ))}
      </ul>
    </Modal>
  );
}
