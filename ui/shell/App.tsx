import { QueryClientProvider } from '@tanstack/react-query';
import { Suspense, useEffect, useState, type ReactNode } from 'react';
import { I18nextProvider, useTranslation } from 'react-i18next';
import { createQueryClient } from './api';
import { LoadingScreen, type Localisation } from './i18n';
import { ThemeRoot } from './theme';

function useSettled(promise: Promise<unknown>, settledAlready: boolean): boolean {
  const [settled, setSettled] = useState(settledAlready);
  useEffect(() => {
    let live = true;
    promise.finally(() => live && setSettled(true));
    return () => {
      live = false;
    };
  }, [promise]);
  return settled;
}

/** Stands in until sign-in and the navigation shell are mounted here. */
function Placeholder() {
  const { t } = useTranslation('auth');
  return (
    <main data-testid="app-root" style={{ padding: 24 }}>
      <h1>Velmor Vezade</h1>
      <p>{t('appSubtitle', { defaultValue: '供应链管理平台' })}</p>
    </main>
  );
}

export interface AppProps {
  localisation: Localisation;
  children?: ReactNode;
}

/** The root: translations first, then one server-state cache for this run and the themed kit. */
export function App({ localisation, children }: AppProps) {
  const [queryClient] = useState(createQueryClient);
  useEffect(() => () => queryClient.clear(), [queryClient]);
  const ready = useSettled(localisation.ready, localisation.isReady());

  if (!ready) return <LoadingScreen />;
  return (
    <I18nextProvider i18n={localisation.i18n}>
      <QueryClientProvider client={queryClient}>
        <ThemeRoot>
          <Suspense fallback={<LoadingScreen />}>{children ?? <Placeholder />}</Suspense>
        </ThemeRoot>
      </QueryClientProvider>
    </I18nextProvider>
  );
}
