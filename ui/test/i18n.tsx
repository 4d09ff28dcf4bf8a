import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { render, type RenderOptions } from '@testing-library/react';
import i18next, { type i18n as I18n, type Resource } from 'i18next';
import type { ReactElement, ReactNode } from 'react';
import { I18nextProvider, initReactI18next } from 'react-i18next';
import { createQueryClient } from '../shell/api';
import { DEFAULT_NAMESPACE, NAMESPACES } from '../shell/i18n';

/**
 * A translation runtime with in-memory catalogues and the interface's lookup rules (no fallback
 * language, call default else key), for component tests that need no network.
 */
export function createTestI18n(resources: Resource = {}, language = 'zh-CN'): I18n {
  const i18n = i18next.createInstance();
  void i18n.use(initReactI18next).init({
    lng: language,
    resources,
    fallbackLng: false,
    ns: [...NAMESPACES],
    defaultNS: DEFAULT_NAMESPACE,
    fallbackNS: false,
    interpolation: { escapeValue: false },
    initAsync: false,
    react: { useSuspense: false },
  });
  return i18n;
}

export interface ProvidersOptions extends Omit<RenderOptions, 'wrapper'> {
  i18n?: I18n;
  queryClient?: QueryClient;
}

/** Renders with a fresh server-state cache (retries off, so failures show at once) and translations. */
export function renderWithProviders(ui: ReactElement, options: ProvidersOptions = {}) {
  const { i18n = createTestI18n(), queryClient = testQueryClient(), ...rest } = options;
  const wrapper = ({ children }: { children: ReactNode }) => (
    <I18nextProvider i18n={i18n}>
      <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>
    </I18nextProvider>
  );
  return { ...render(ui, { wrapper, ...rest }), i18n, queryClient };
}

export function testQueryClient(): QueryClient {
  const client = createQueryClient();
  client.setDefaultOptions({ queries: { retry: false }, mutations: { retry: false } });
  return client;
}
