import type { BusinessTarget } from './link';

export interface SnapshotItem {
  id?: string;
  sku?: string;
  asin?: string;
  title?: string;
  imageUrl?: string;
  shopId?: string;
  marketplaceId?: string;
  available?: number | null;
  reserved?: number | null;
  inbound?: number | null;
  updatedAt?: string;
}

export interface SnapshotAnswer {
  message?: string;
  updatedAt?: string;
  items?: SnapshotItem[];
  truncated?: boolean;
  snapshotCount?: number;
  ambiguousPools?: number;
  status?: string;
}

/** Narrows the returned items by the link's marketplace, ASIN and SKU (exact, case-sensitive). */
export function filterSnapshot(
  items: readonly SnapshotItem[],
  params: BusinessTarget['params'],
): SnapshotItem[] {
  const marketplace = params.marketplaceId ?? params.marketplace;
  return items.filter(
    (item) =>
      (marketplace === undefined || item.marketplaceId === marketplace) &&
      (params.asin === undefined || item.asin === params.asin) &&
      (params.sku === undefined || item.sku === params.sku),
  );
}

/** Only web pictures are shown. */
export function isWebImage(url: unknown): url is string {
  return typeof url === 'string' && (url.startsWith('http://') || url.startsWith('https://'));
}
