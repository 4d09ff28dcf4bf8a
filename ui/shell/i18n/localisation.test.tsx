import { act, render, screen } from '@testing-library/react';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, mockFetch, textResponse, type SentRequest } from '../../test/fetchMock';
import { App } from '../App';
import { catalogueLoadPath } from './catalogues';
import { LoadingScreen } from './LoadingScreen';
import { chooseStartLanguage, LANGUAGE_STORAGE_KEY } from './languages';
import { NAMESPACES } from './namespaces';
import { createLocalisation, setLanguage, startLocalisation, type Localisation } from './setup';

let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

/** Serves catalogues from a table keyed "lng/ns"; anything else is an empty catalogue. */
function serveCatalogues(
  table: Record<string, unknown> = {},
  override?: (request: SentRequest) => Response | Promise<Response> | undefined,
) {
  return mockFetch(async (request) => {
    const answer = override ? await override(request) : undefined;
    if (answer) return answer;
    const match = /\/locales\/([^/]+)\/([^/]+)\.json$/.exec(request.url);
    return jsonResponse(match ? (table[`${match[1]}/${match[2]}`] ?? {}) : {});
  });
}

function start(language: 'zh-CN' | 'en-US'): Localisation {
  return createLocalisation({ language, retryTimeout: 1 });
}

describe('choice of language', () => {
  it.each([
    [null, 'zh-CN'],
    ['fr', 'zh-CN'],
    ['en', 'zh-CN'],
    ['en-US', 'en-US'],
    ['zh-CN', 'zh-CN'],
  ])('stored %j gives %s and stores it', (stored, expected) => {
    if (stored !== null) localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    expect(chooseStartLanguage()).toBe(expected);
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe(expected);
  });
});

describe('catalogue loading', () => {
  it('requests the nine catalogues of the current language only', async () => {
    const fetchMock = serveCatalogues();
    await start('en-US').ready;
    expect(fetchMock.urls().sort()).toEqual(NAMESPACES.map((ns) => `/locales/en-US/${ns}.json`).sort());
  });

  it('requests none of the catalogues handed over for the start language, and loads a later language', async () => {
    const fetchMock = serveCatalogues({ 'en-US/auth': { login: { company: 'Company Name' } } });
    const catalogues = Object.fromEntries(NAMESPACES.map((ns) => [ns, {}]));
    catalogues.auth = { login: { company: '公司名称（已加载）' } };
    const { i18n, ready } = createLocalisation({
      language: 'zh-CN',
      loaded: { language: 'zh-CN', catalogues },
    });
    await ready;
    expect(fetchMock.urls()).toEqual([]);
    expect(i18n.t('login.company', { ns: 'auth' })).toBe('公司名称（已加载）');

    await i18n.changeLanguage('en-US');
    expect(fetchMock.urls().sort()).toEqual(NAMESPACES.map((ns) => `/locales/en-US/${ns}.json`).sort());
    expect(i18n.t('login.company', { ns: 'auth' })).toBe('Company Name');
  });

  it('ignores catalogues handed over for another language', async () => {
    const fetchMock = serveCatalogues();
    await createLocalisation({ language: 'en-US', loaded: { language: 'zh-CN', catalogues: {} } }).ready;
    expect(fetchMock.urls()).toHaveLength(NAMESPACES.length);
  });

  it('shows the default, not the Chinese catalogue, for a key English lacks; a bare key shows itself', async () => {
    serveCatalogues({
      'en-US/auth': { login: { company: 'Company Name' } },
      'zh-CN/auth': { login: { signIn: '登录（目录）', company: '公司名称' } },
    });
    const { i18n, ready } = start('en-US');
    await ready;
    const t = i18n.getFixedT(null, 'auth');
    expect(t('login.company', { defaultValue: '公司' })).toBe('Company Name');
    expect(t('login.signIn', { defaultValue: '登录' })).toBe('登录');
    expect(t('login.nothing')).toBe('login.nothing');
  });

  it('inserts placeholders without HTML escaping', async () => {
    serveCatalogues({ 'zh-CN/vezade-common': { hello: '你好 {{name}}' } });
    const { i18n, ready } = start('zh-CN');
    await ready;
    expect(i18n.t('hello', { name: '<b>A&B</b>' })).toBe('你好 <b>A&B</b>');
  });

  it.each([
    ['a 404 is final', () => textResponse('', 404, 'Not Found'), 1],
    ['an unparsable file is an error, not retried', () => textResponse('{not json', 200), 1],
  ])('%s', async (_name, failure, attempts) => {
    const fetchMock = serveCatalogues({}, (r) => (r.url.endsWith('/nav.json') ? failure() : undefined));
    const { i18n, ready } = start('zh-CN');
    await ready;
    expect(fetchMock.urls().filter((u) => u.endsWith('/nav.json'))).toHaveLength(attempts);
    expect(i18n.t('groups.products', { ns: 'nav', defaultValue: '产品' })).toBe('产品');
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('zh-CN/nav'), expect.anything());
  });

  it.each([
    ['a 503', () => textResponse('', 503, 'Service Unavailable')],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('%s is retried', async (_name, failure) => {
    let failures = 0;
    const fetchMock = serveCatalogues({ 'zh-CN/nav': { groups: { products: '产品组' } } }, (r) => {
      if (r.url.endsWith('/nav.json') && failures < 2) {
        failures += 1;
        return failure();
      }
      return undefined;
    });
    const { i18n, ready } = start('zh-CN');
    await ready;
    expect(fetchMock.urls().filter((u) => u.endsWith('/nav.json'))).toHaveLength(3);
    expect(i18n.t('groups.products', { ns: 'nav' })).toBe('产品组');
  });

  it('never fetches the built-in namespace or an unknown one', async () => {
    const fetchMock = serveCatalogues();
    const { i18n, ready } = start('zh-CN');
    await ready;
    const before = fetchMock.calls.length;
    await i18n.loadNamespaces(['common', '../../secrets', 'x?y=1']);
    expect(fetchMock.calls.length).toBe(before);
    expect(i18n.t('notifications.title', { ns: 'common', defaultValue: '消息中心' })).toBe('消息中心');
  });

  it.each([
    [['en-US'], ['nav'], '/locales/{{lng}}/{{ns}}.json'],
    [['zh-CN'], ['common'], ''],
  ])('load path for %j %j', (lngs, nss, expected) => {
    expect(catalogueLoadPath(lngs, nss)).toBe(expected);
  });

  it.each([
    [['fr'], ['nav']],
    [['en-US'], ['../nav']],
    [['en-US/../x'], ['nav']],
  ])('builds no URL for %j %j', async (lngs, nss) => {
    await expect(catalogueLoadPath(lngs, nss)).rejects.toThrow('no catalogue');
  });
});

describe('setLanguage', () => {
  it('stores the language and loads only its catalogues', async () => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, 'fr');
    const fetchMock = serveCatalogues({ 'en-US/nav': { logout: 'Log out' } });
    const { i18n, ready } = startLocalisation();
    await ready;
    expect(i18n.language).toBe('zh-CN');
    fetchMock.calls.length = 0;

    await setLanguage('en-US');
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe('en-US');
    expect(i18n.t('logout', { ns: 'nav' })).toBe('Log out');
    expect(fetchMock.urls().every((u) => u.startsWith('/locales/en-US/'))).toBe(true);
    await expect(setLanguage('fr')).rejects.toThrow('unsupported language');
  });
});

describe('first load', () => {
  it('covers the window with the loading text until the catalogues are in', async () => {
    serveCatalogues({ 'zh-CN/auth': { appSubtitle: '供应链管理平台（目录）' } });
    const localisation = start('zh-CN');
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    render(
      <App
        localisation={{ ...localisation, ready: localisation.ready.then(() => gate), isReady: () => false }}
      />,
    );

    const loading = screen.getByRole('status');
    expect(loading.textContent).toBe('加载中...');
    expect(loading.style.background).toBe('rgb(10, 31, 18)');
    expect(loading.style.color).toBe('rgb(255, 255, 255)');

    await act(async () => release());
    expect(await screen.findByTestId('app-root')).toBeTruthy();
    expect(screen.getByText('供应链管理平台（目录）')).toBeTruthy();
    expect(screen.queryByText('加载中...')).toBeNull();
  });

  it('shows the same loading screen in the page itself, before any script has run', () => {
    const page = new DOMParser().parseFromString(
      readFileSync(resolve(__dirname, '../../index.html'), 'utf8'),
      'text/html',
    );
    const root = page.getElementById('root')!;
    expect(root.childElementCount).toBe(1);
    const fromPage = root.firstElementChild as HTMLElement;
    const fromComponent = render(<LoadingScreen />).container.firstElementChild as HTMLElement;

    for (const element of [fromPage, fromComponent]) {
      expect(element.getAttribute('role')).toBe('status');
      expect(element.getAttribute('aria-busy')).toBe('true');
      expect(element.textContent?.trim()).toBe('加载中...');
    }
    expect(fromPage.style.cssText).toBe(fromComponent.style.cssText);
  });

  it('draws the real screen on the first render once the catalogues are in', async () => {
    serveCatalogues();
    const localisation = start('zh-CN');
    await localisation.ready;
    render(<App localisation={localisation} />);
    expect(screen.queryByText('加载中...')).toBeNull();
    expect(screen.getByTestId('app-root')).toBeTruthy();
  });
});
