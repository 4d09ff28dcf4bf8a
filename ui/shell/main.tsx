import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { startLocalisation } from './i18n';
import { SessionRoot } from './sign-in';

// Catalogues start loading before the first render so the loading screen is as short as it can be.
const localisation = startLocalisation();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App localisation={localisation}>
      <SessionRoot />
    </App>
  </StrictMode>,
);
