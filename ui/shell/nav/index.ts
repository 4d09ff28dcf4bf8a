// The navigation shell. Pages use `useOpenTab` to open another page; domains register their pages in
// their own routes.ts (see README.md).
export { useOpenTab, OpenTabContext, type OpenTab } from './openTab';
export type { PageRoute } from './pageRoute';
export { deliverLinks, startBusinessLinkIntake, PENDING_BUSINESS_KEY } from './business/intake';
