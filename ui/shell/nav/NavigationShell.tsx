// The kit styles the first screens did not need; the shell's chunk waits for them, so nothing in it
// shows unstyled.
import 'virtual:kit-styles/rest.css';
import { theme } from 'antd';
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';
import { BlocksHost } from '../blocks';
import { useSession } from '../sign-in';
import { Breadcrumbs } from './Breadcrumbs';
import { registerBusinessOpener } from './business/intake';
import { matchNav } from './navMatch';
import { NAV_ENTRIES } from './navTable';
import { useNavText } from './navText';
import { Banners } from './notifications/Banners';
import { Bell } from './notifications/Bell';
import { NotificationCentre } from './notifications/NotificationCentre';
import { useNotificationClient } from './notifications/useNotifications';
import { OpenTabContext } from './openTab';
import { loadOtherLabels, PageFinder } from './PageFinder';
import { titleOf } from './paths';
import { Rail } from './Rail';
import { tabRoutes } from './routeTable';
import { TabPanel } from './TabPanel';
import { START_PATH, TabStore } from './tabStore';
import { TabStrip } from './TabStrip';
import { ThemeSwitch } from './ThemeSwitch';
import { UpdatePill } from './update/UpdatePill';
import { UserMenu } from './user/UserMenu';

const TOP_BAR_HEIGHT = 48;

/** The signed-in interface: rail, top bar, tab strip and one mounted page per tab. */
export default function NavigationShell() {
  const text = useNavText();
  const session = useSession();
  const { token } = theme.useToken();

  const titled = useMemo(
    () => [
      ...NAV_ENTRIES.map(({ item }) => ({ route: item.route, label: text(item.labelKey) })),
      { route: START_PATH, label: text('avatar.dashboard', '工作台') },
    ],
    [text],
  );
  const [store] = useState(() => {
    const tabs = new TabStore({ titleOf: (path) => titleOf(path, titled, (item) => item.label) });
    tabs.open(START_PATH);
    return tabs;
  });
  const state = useSyncExternalStore(store.subscribe, store.getState);
  const active = state.tabs.find((tab) => tab.id === state.activeId);
  const [routes] = useState(() => tabRoutes());
  const [finderOpen, setFinderOpen] = useState(false);

  const open = store.open;
  useEffect(() => registerBusinessOpener(open), [open]);
  // The finder also finds pages by their names in the other language; those are fetched ahead.
  const { i18n } = useTranslation('nav');
  useEffect(() => void loadOtherLabels(i18n.language), [i18n.language]);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'k') {
        event.preventDefault();
        setFinderOpen(true);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const token$ = useCallback(() => session.currentToken(), [session]);
  const notifications = useNotificationClient(token$);

  return (
    <OpenTabContext.Provider value={open}>
      <div
        data-testid="signed-in"
        style={{ display: 'flex', height: '100vh', background: token.colorBgLayout, color: token.colorText }}
      >
        <Rail
          activeGroupId={matchNav(active?.path)?.group.id ?? null}
          onOpen={open}
          onFind={() => setFinderOpen(true)}
        />
        <div style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column' }}>
          <header
            style={{
              height: TOP_BAR_HEIGHT,
              flex: 'none',
              display: 'flex',
              alignItems: 'center',
              gap: 12,
              padding: '0 16px',
              background: token.colorBgContainer,
              borderBottom: `1px solid ${token.colorBorderSecondary}`,
            }}
          >
            <Breadcrumbs path={active?.path} />
            <div style={{ flex: 1 }} />
            <UpdatePill signedIn={session.isSignedIn()} />
            <Bell store={notifications} />
            <ThemeSwitch />
            <UserMenu onOpen={open} />
          </header>
          <TabStrip
            tabs={state.tabs}
            activeId={state.activeId}
            onActivate={store.activate}
            onClose={store.close}
          />
          <main style={{ flex: 1, minHeight: 0, background: token.colorBgContainer }}>
            {state.tabs.map((tab) => (
              <TabPanel
                key={tab.id}
                id={tab.id}
                initialPath={tab.path}
                active={tab.id === state.activeId}
                routes={routes}
                onNavigate={store.follow}
              />
            ))}
          </main>
        </div>
        <Banners store={notifications} />
        <NotificationCentre store={notifications} onOpen={open} />
        <PageFinder open={finderOpen} onClose={() => setFinderOpen(false)} onOpen={open} />
        <BlocksHost />
      </div>
    </OpenTabContext.Provider>
  );
}
