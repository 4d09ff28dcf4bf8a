import { render, waitFor } from '@testing-library/react';
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { App } from '../App';
import { createLocalisation, type Language } from '../i18n';
import { SessionRoot } from '../sign-in';
import type { KeyValueStore } from '../sign-in/ports';
import { runtimeFixture } from '../sign-in/testing/runtime-fixture';
import { jsonResponse, mockFetch, type SentRequest } from '../../test/fetchMock';
import { NAMESPACES } from '../i18n/namespaces';
import { showSignIn, startPage } from './boot';
import { takeStartCatalogues } from './catalogues';
import { chooseStartScreen, type StartFacts } from './choose';
import { signInTemplateId } from './markers';
import { prerenderSignIn } from './prerender';
import { captureStartInput, takeStartInput } from './takeover';

function catalogues(language: Language) {
  const dir = resolve(__dirname, '../../public/locales', language);
  return Object.fromEntries(
    readdirSync(dir).map((file) => [
      file.replace(/\.json$/, ''),
      JSON.parse(readFileSync(resolve(dir, file), 'utf8')),
    ]),
  );
}

const readOnly = (values: Record<string, string>): KeyValueStore => ({
  get: (key) => values[key] ?? null,
  set: () => {},
  remove: () => {},
});

/** A device that has never signed in, in a plain browser. */
const fresh = (change: Partial<StartFacts> = {}, local: Record<string, string> = {}): StartFacts => ({
  path: '/index.html',
  local: readOnly(local),
  window: readOnly({}),
  systemDark: false,
  host: undefined,
  ...change,
});

const history = JSON.stringify({ records: [{ company: 'demo', username: 'admin' }], savedPasswords: {} });
const hostState = (session: boolean, signInLinks: boolean) => ({ session, signInLinks });

describe('the start screen', () => {
  it.each<[string, StartFacts, string]>([
    ['a fresh device', fresh(), 'sign-in zh-CN'],
    ['English stored', fresh({}, { velmor_vezade_lang: 'en-US' }), 'sign-in en-US'],
    ['an unknown language stored', fresh({}, { velmor_vezade_lang: 'fr' }), 'sign-in zh-CN'],
    ['the desktop host with nothing held', fresh({ host: hostState(false, false) }), 'sign-in zh-CN'],
    ['the sign-in path', fresh({ path: '/login' }), 'sign-in zh-CN'],
    [
      'light chosen on a dark system',
      fresh({ systemDark: true }, { velmor_theme_pref: 'light' }),
      'sign-in zh-CN',
    ],
    [
      'history with no usable record',
      fresh({}, { velmor_login_history: '{"records":[{"company":""}]}' }),
      'sign-in zh-CN',
    ],
    ['unreadable history', fresh({}, { velmor_login_history: '{' }), 'sign-in zh-CN'],
    ['the SSO result page', fresh({ path: '/sso/result' }), 'loading'],
    ["this window's session", fresh({ window: readOnly({ velmor_tokens: '{}' }) }), 'loading'],
    ['a remembered refresh', fresh({}, { refresh_token: 'r' }), 'loading'],
    ["the host's shared session", fresh({ host: hostState(true, false) }), 'loading'],
    ['SSO results or hand-offs waiting', fresh({ host: hostState(false, true) }), 'loading'],
    ['a host that gives no start state', fresh({ host: null }), 'loading'],
    ['a filled-in form (history)', fresh({}, { velmor_login_history: history }), 'loading'],
    ['dark chosen', fresh({}, { velmor_theme_pref: 'dark' }), 'loading'],
    ['following a dark system', fresh({ systemDark: true }), 'loading'],
  ])('%s: %s', (_, facts, expected) => {
    const screen = chooseStartScreen(facts);
    expect(screen.kind === 'sign-in' ? `sign-in ${screen.language}` : screen.kind).toBe(expected);
  });
});

/** An element as it looks: names, attributes (React's generated ids aside) and text, in a fixed order. */
function canonical(node: Node): string {
  if (node.nodeType === Node.TEXT_NODE) return node.textContent ?? '';
  if (!(node instanceof Element)) return '';
  const probe = document.createElement('div');
  const attributes = [...node.attributes]
    // An input's value is what it holds; whether it is also an attribute makes no difference.
    .filter(({ name }) => !(name === 'value' && node instanceof HTMLInputElement))
    .map(({ name, value }) => {
      if (name === 'class') value = value.replace(/css-var-\S+/g, 'css-var');
      if (name === 'style') {
        probe.setAttribute('style', value);
        value = probe.style.cssText;
      }
      return `${name}="${value}"`;
    })
    .sort();
  if (node instanceof HTMLInputElement) attributes.push(`(value)="${node.value}"`);
  const children = [...node.childNodes].map(canonical).join('');
  return `<${node.nodeName.toLowerCase()} ${attributes.join(' ')}>${children}</${node.nodeName.toLowerCase()}>`;
}

function parse(html: string): Element {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder.firstElementChild!;
}

describe('the prerendered sign-in screen', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it.each<Language>(['zh-CN', 'en-US'])(
    'is, in %s, the very markup of the interface’s first screen on a fresh device',
    async (language) => {
      const { html } = await prerenderSignIn(language, catalogues(language));
      const localisation = createLocalisation({
        language,
        loaded: { language, catalogues: catalogues(language) },
      });
      await localisation.ready;
      const { container } = render(
        <App localisation={localisation}>
          <SessionRoot runtime={runtimeFixture().runtime} />
        </App>,
      );
      await waitFor(() => expect(container.querySelector('#login-password')).not.toBeNull());
      expect(canonical(container.firstElementChild!)).toBe(canonical(parse(html)));
    },
  );

  function page(html: string) {
    document.body.innerHTML =
      `<div id="root"><div role="status" aria-busy="true">加载中...</div>` +
      `<template id="${signInTemplateId('zh-CN')}">${html}</template>` +
      `<template id="${signInTemplateId('en-US')}">${html}</template></div>`;
    document.head.querySelectorAll('script').forEach((script) => script.remove());
    return document.getElementById('root')!;
  }
  const interfaceScript = () => document.head.querySelector<HTMLScriptElement>('script[type="module"]');

  it('shows once the first catalogues are in, hands them over, then starts the interface', async () => {
    const { html } = await prerenderSignIn('zh-CN', catalogues('zh-CN'));
    const root = page(html);
    const fetched = mockFetch((request) => jsonResponse({ from: request.url.replace(/^.*\/locales\//, '') }));
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));

    await startPage('/assets/interface.js', fresh());
    expect(fetched.urls().sort()).toEqual(NAMESPACES.map((ns) => `/locales/zh-CN/${ns}.json`).sort());
    expect(root.children).toHaveLength(1);
    expect(root.querySelector('[aria-busy="true"]')).toBeNull();
    expect(root.querySelector('[data-start-screen] #login-company')).not.toBeNull();
    expect(document.documentElement.classList.contains('light')).toBe(true);
    expect(takeStartCatalogues()?.catalogues.auth).toEqual({ from: 'zh-CN/auth.json' });
    expect(takeStartCatalogues()).toBeUndefined();
    // The interface waits for the screen's first frame.
    expect(interfaceScript()).toBeNull();
    frames.forEach((callback) => callback(0));
    await vi.waitFor(() => expect(interfaceScript()?.src).toMatch(/\/assets\/interface\.js$/));
  });

  it.each<[string, StartFacts, (request: SentRequest) => Response]>([
    ['sign-in is not certain', fresh({ host: hostState(true, false) }), () => jsonResponse({})],
    [
      'a catalogue fails',
      fresh(),
      (request) => (request.url.endsWith('/nav.json') ? new Response('', { status: 404 }) : jsonResponse({})),
    ],
  ])('leaves the loading screen and starts the interface at once when %s', async (_, facts, answer) => {
    const root = page('<div>form</div>');
    mockFetch(answer);
    await startPage('/assets/interface.js', facts);
    expect(root.innerHTML).toBe('<div role="status" aria-busy="true">加载中...</div>');
    expect(interfaceScript()).not.toBeNull();
    expect(takeStartCatalogues()).toBeUndefined();
    expect(captureStartInput(root)).toBeNull();
  });

  it('carries over what was typed into it, once', async () => {
    const { html } = await prerenderSignIn('zh-CN', catalogues('zh-CN'));
    const root = page(html);
    expect(showSignIn('zh-CN')).toBe(true);

    root.querySelector<HTMLInputElement>('#login-company')!.value = 'demo';
    const username = root.querySelector<HTMLInputElement>('#login-username')!;
    username.value = 'admin';
    username.focus();
    username.setSelectionRange(1, 3);
    root.querySelector<HTMLButtonElement>('button[aria-label="显示密码"]')!.click();

    expect(captureStartInput(root)).toEqual({
      values: { 'login-company': 'demo', 'login-username': 'admin', 'login-password': '' },
      focus: { id: 'login-username', start: 1, end: 3 },
      pressed: '显示密码',
      submitted: false,
    });
    expect(takeStartInput()).toEqual({
      'login-company': 'demo',
      'login-username': 'admin',
      'login-password': '',
    });
    expect(takeStartInput()).toBeNull();
  });

  it('moves on with Enter, enables its button once filled and notes a submit', async () => {
    const { html } = await prerenderSignIn('zh-CN', catalogues('zh-CN'));
    const root = page(html);
    expect(showSignIn('zh-CN')).toBe(true);
    const field = (id: string) => root.querySelector<HTMLInputElement>(`#${id}`)!;
    const button = root.querySelector<HTMLButtonElement>('form button[type="submit"]')!;
    const enter = (id: string) =>
      field(id).dispatchEvent(
        new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }),
      );
    const type = (id: string, value: string) => {
      field(id).value = value;
      field(id).dispatchEvent(new Event('input', { bubbles: true }));
    };

    expect(button.disabled).toBe(true);
    type('login-company', 'demo');
    expect(enter('login-company')).toBe(false);
    expect(document.activeElement).toBe(field('login-username'));
    type('login-username', 'admin');
    enter('login-username');
    expect(document.activeElement).toBe(field('login-password'));
    expect(button.disabled).toBe(true);
    type('login-password', 'pw');
    expect(button.disabled).toBe(false);
    // Enter in the password field is left to the form (its implicit submission); the submit is noted.
    expect(enter('login-password')).toBe(true);
    root.querySelector('form')!.requestSubmit(button);
    expect(captureStartInput(root)?.submitted).toBe(true);
    takeStartInput();
  });
});
