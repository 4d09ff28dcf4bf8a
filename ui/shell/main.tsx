import { lazy, StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { startLocalisation } from './i18n';
import { startBusinessLinkIntake } from './nav';
import { SessionRoot } from './sign-in';

// Catalogues start loading before the first render so the loading screen is as short as it can be.
const localisation = startLocalisation();
// Business links are followed from the start: one that arrives before sign-in waits for the shell.
startBusinessLinkIntake();
// The shell is its own chunk, so the sign-in page does not wait for it.
const NavigationShell = lazy(() => import('./nav/NavigationShell'));

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App localisation={localisation}>
      <SessionRoot shell={<NavigationShell />} />
    </App>
  </StrictMode>,
);
