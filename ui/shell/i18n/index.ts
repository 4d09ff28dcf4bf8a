export {
  SUPPORTED_LANGUAGES,
  DEFAULT_LANGUAGE,
  LANGUAGE_STORAGE_KEY,
  isSupportedLanguage,
  chooseStartLanguage,
  storeLanguage,
  type Language,
} from './languages';
export {
  NAMESPACES,
  DEFAULT_NAMESPACE,
  BUILT_IN_NAMESPACE,
  isCatalogueNamespace,
  type Namespace,
} from './namespaces';
export { CATALOGUE_PATH, catalogueLoadPath } from './catalogues';
export {
  createLocalisation,
  startLocalisation,
  setLanguage,
  type Localisation,
  type LocalisationOptions,
} from './setup';
export { LoadingScreen } from './LoadingScreen';
