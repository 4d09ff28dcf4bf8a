export { SsoResultPage } from './SsoResultPage';
export { ssoServices, type SsoServices } from './services';
