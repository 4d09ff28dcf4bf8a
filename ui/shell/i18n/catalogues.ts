import { isSupportedLanguage } from './languages';
import { BUILT_IN_NAMESPACE, isCatalogueNamespace } from './namespaces';

export const CATALOGUE_PATH = '/locales/{{lng}}/{{ns}}.json';

/**
 * The load path for a catalogue request. Only known languages and namespaces make a URL; the
 * built-in namespace answers empty without a request, anything else is refused.
 */
export function catalogueLoadPath(
  languages: readonly string[],
  namespaces: readonly string[],
): string | Promise<string> {
  if (namespaces.length > 0 && namespaces.every((ns) => ns === BUILT_IN_NAMESPACE)) return '';
  if (!languages.every(isSupportedLanguage) || !namespaces.every(isCatalogueNamespace)) {
    return Promise.reject(
      new Error(`no catalogue for ${JSON.stringify(languages)} / ${JSON.stringify(namespaces)}`),
    );
  }
  return CATALOGUE_PATH;
}
