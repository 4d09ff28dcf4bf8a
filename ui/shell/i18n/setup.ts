import i18next, { type i18n as I18n } from 'i18next';
import HttpBackend from 'i18next-http-backend';
import { initReactI18next } from 'react-i18next';
import { catalogueLoadPath } from './catalogues';
import {
  chooseStartLanguage,
  isSupportedLanguage,
  storeLanguage,
  SUPPORTED_LANGUAGES,
  type Language,
} from './languages';
import { DEFAULT_NAMESPACE, NAMESPACES } from './namespaces';

export interface LocalisationOptions {
  /** The language to start with; by default the stored choice. */
  language?: Language;
  /** Retries of a retryable catalogue failure (5xx, network) and the first wait between them. */
  maxRetries?: number;
  retryTimeout?: number;
  /** Catalogues already loaded, by namespace; used when they are of the start language. */
  loaded?: { language: string; catalogues: Record<string, Record<string, unknown>> };
}

export interface Localisation {
  i18n: I18n;
  /** Settles once the first catalogues have loaded or failed; never rejects. */
  ready: Promise<void>;
  /** Whether `ready` has settled, for a first render that need not wait for it. */
  isReady(): boolean;
}

/**
 * A translation runtime: only the current language is loaded (Chinese is the fallback by rule, but
 * its catalogues are not fetched for English), a missing key shows the call's default, else the key.
 */
export function createLocalisation(options: LocalisationOptions = {}): Localisation {
  const i18n = i18next.createInstance();
  i18n.on('failedLoading', (lng: string, ns: string, msg: unknown) => {
    console.warn(`catalogue ${lng}/${ns} not loaded:`, msg);
  });
  let settled = false;
  const language = options.language ?? chooseStartLanguage();
  const loaded = options.loaded?.language === language ? options.loaded.catalogues : undefined;
  const ready = i18n
    .use(HttpBackend)
    .use(initReactI18next)
    .init({
      lng: language,
      // Namespaces given here are not requested; a later language is loaded as usual.
      ...(loaded && { resources: { [language]: loaded }, partialBundledLanguages: true }),
      supportedLngs: SUPPORTED_LANGUAGES,
      fallbackLng: false,
      load: 'currentOnly',
      ns: NAMESPACES,
      defaultNS: DEFAULT_NAMESPACE,
      fallbackNS: false,
      returnNull: false,
      interpolation: { escapeValue: false },
      maxRetries: options.maxRetries ?? 3,
      retryTimeout: options.retryTimeout ?? 250,
      backend: { loadPath: catalogueLoadPath },
      react: { useSuspense: true },
    })
    .then(
      () => undefined,
      (err: unknown) => console.warn('localisation start failed:', err),
    )
    .finally(() => {
      settled = true;
    });
  return { i18n, ready, isReady: () => settled };
}

let app: Localisation | undefined;

/** The interface's one translation runtime, started on first use (with `options`). */
export function startLocalisation(options?: LocalisationOptions): Localisation {
  app ??= createLocalisation(options);
  return app;
}

/** Stores the language and switches to it, loading its catalogues. */
export async function setLanguage(language: string): Promise<void> {
  if (!isSupportedLanguage(language)) throw new Error(`unsupported language: ${language}`);
  storeLanguage(language);
  await startLocalisation().i18n.changeLanguage(language);
}
