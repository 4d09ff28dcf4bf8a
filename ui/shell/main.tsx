import { lazy, StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { startLocalisation } from './i18n';
import { startBusinessLinkIntake } from './nav';
import { loadStartPage, requestStartData } from './nav/startPage';
import { SessionRoot, sessionRuntime, startSession } from './sign-in';
import { pageFacts } from './start/boot';
import { takeStartCatalogues } from './start/catalogues';
import { sessionExpected } from './start/choose';
import { captureStartInput, finishTakeover, startScreenShown } from './start/takeover';
import { applyInterfaceFont } from './theme';

// Everything the first screen waits for starts before the first render and runs side by side: the
// catalogues and the shared session.
applyInterfaceFont();
const localisation = startLocalisation({ loaded: takeStartCatalogues() });
const session = startSession(sessionRuntime());
// Business links are followed from the start: one that arrives before sign-in waits for the shell.
startBusinessLinkIntake();
// The shell is its own chunk, so the sign-in page does not wait for it. A signed-in start needs it
// and the start page's chunk at once: both load while the session is adopted and access checked,
// and the start page's data is requested as soon as the user's cache exists.
const loadShell = () => import('./nav/NavigationShell');
const NavigationShell = lazy(loadShell);
if (sessionExpected(pageFacts())) {
  loadShell().catch(() => {
    // The shell loads it again when it mounts, and shows the failure.
  });
  loadStartPage();
}

// The first render waits for the first catalogues; until then the page's own start screen shows
// (index.html): the loading screen, or the prerendered sign-in form, which also waits for the
// session so that it is replaced by the interface's form and nothing in between. Capturing what
// was typed and rendering happen in one task, so no keystroke falls between them.
const root = document.getElementById('root')!;
const signInShown = startScreenShown(root);
void Promise.all([localisation.ready, signInShown && session.ready]).then(() => {
  const typed = captureStartInput(root);
  flushSync(() =>
    createRoot(root).render(
      <StrictMode>
        <App localisation={localisation}>
          <SessionRoot started={session} shell={<NavigationShell />} prefetch={requestStartData} />
        </App>
      </StrictMode>,
    ),
  );
  finishTakeover(typed);
});
