import { lazy, StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { startLocalisation } from './i18n';
import { startBusinessLinkIntake } from './nav';
import { SessionRoot, sessionRuntime, startSession } from './sign-in';
import { applyInterfaceFont } from './theme';

// Everything the first screen waits for starts before the first render and runs side by side: the
// catalogues and the shared session.
applyInterfaceFont();
const localisation = startLocalisation();
const session = startSession(sessionRuntime());
// Business links are followed from the start: one that arrives before sign-in waits for the shell.
startBusinessLinkIntake();
// The shell is its own chunk, so the sign-in page does not wait for it.
const NavigationShell = lazy(() => import('./nav/NavigationShell'));

// The first render waits for the first catalogues; until then the page's own loading screen shows
// (index.html), so the first render is already the first real screen.
void localisation.ready.then(() =>
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <App localisation={localisation}>
        <SessionRoot started={session} shell={<NavigationShell />} />
      </App>
    </StrictMode>,
  ),
);
