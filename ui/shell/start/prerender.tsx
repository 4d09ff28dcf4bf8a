// Renders the sign-in screen to markup at build time, so the page can show it before any of the
// interface's script has run. The same components as the running interface, with a signed-out
// session, an empty device history and the light theme.
import { createCache, extractStyle, StyleProvider } from '@ant-design/cssinjs';
import { renderToStaticMarkup } from 'react-dom/server';
import { I18nextProvider } from 'react-i18next';
import { MemoryRouter } from 'react-router';
import { createLocalisation, type Language } from '../i18n';
import { SessionContext } from '../sign-in/context';
import { LoginPage } from '../sign-in/login/LoginPage';
import { absentHost, systemClock, type KeyValueStore } from '../sign-in/ports';
import type { SessionRuntime } from '../sign-in/runtime';
import { ThemeRoot } from '../theme';

/** Catalogues by namespace, as the page would load them. */
export type Catalogues = Record<string, Record<string, unknown>>;

export interface PrerenderedScreen {
  /** The screen's markup, to go into #root. */
  html: string;
  /** The theme's style elements the kit adds at run time (its CSS variables). */
  styles: string;
}

function signedOutRuntime(): SessionRuntime {
  const empty: KeyValueStore = { get: () => null, set: () => {}, remove: () => {} };
  // Rendering runs no effects and handles no events: nothing below is ever called.
  const unused = () => {
    throw new Error('not available while prerendering');
  };
  return {
    session: {} as SessionRuntime['session'],
    gate: {} as SessionRuntime['gate'],
    host: absentHost,
    http: { restBase: '', fetch: unused },
    clock: systemClock,
    windowStore: empty,
    persistentStore: empty,
    navigate: unused,
  };
}

export async function prerenderSignIn(
  language: Language,
  catalogues: Catalogues,
): Promise<PrerenderedScreen> {
  const localisation = createLocalisation({ language, loaded: { language, catalogues } });
  await localisation.ready;
  const cache = createCache();
  const html = renderToStaticMarkup(
    <StyleProvider cache={cache}>
      <I18nextProvider i18n={localisation.i18n}>
        <ThemeRoot mode="light">
          <SessionContext.Provider value={signedOutRuntime()}>
            <MemoryRouter initialEntries={['/login']}>
              <LoginPage />
            </MemoryRouter>
          </SessionContext.Provider>
        </ThemeRoot>
      </I18nextProvider>
    </StyleProvider>,
  );
  return { html, styles: extractStyle(cache, { plain: false }) };
}
