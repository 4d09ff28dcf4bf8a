// The first catalogues, loaded by the start script: the prerendered sign-in screen shows once they
// are in (until then the loading screen does), and the interface starts with them instead of
// requesting them again.
import { CATALOGUE_PATH } from '../i18n/catalogues';
import type { Language } from '../i18n/languages';
import { NAMESPACES } from '../i18n/namespaces';

export interface StartCatalogues {
  language: Language;
  catalogues: Record<string, Record<string, unknown>>;
}

/** Where the start script leaves them for the interface's script. */
const GLOBAL = '__velmorStartCatalogues';

type Holder = Record<typeof GLOBAL, StartCatalogues | undefined>;

/**
 * Every namespace of the language, or null when any of them fails: the interface then loads them
 * itself, with its retries and its logging.
 */
export async function loadStartCatalogues(language: Language): Promise<StartCatalogues | null> {
  try {
    const entries = await Promise.all(
      NAMESPACES.map(async (ns) => {
        const response = await fetch(CATALOGUE_PATH.replace('{{lng}}', language).replace('{{ns}}', ns));
        if (!response.ok) throw new Error(`${ns}: HTTP ${response.status}`);
        const catalogue: unknown = await response.json();
        if (!catalogue || typeof catalogue !== 'object') throw new Error(`${ns}: not a catalogue`);
        return [ns, catalogue as Record<string, unknown>] as const;
      }),
    );
    return { language, catalogues: Object.fromEntries(entries) };
  } catch {
    return null;
  }
}

export function handOverStartCatalogues(loaded: StartCatalogues): void {
  (window as unknown as Holder)[GLOBAL] = loaded;
}

/** The catalogues the start script loaded, once. */
export function takeStartCatalogues(): StartCatalogues | undefined {
  const holder = window as unknown as Holder;
  const loaded = holder[GLOBAL];
  delete holder[GLOBAL];
  return loaded;
}
