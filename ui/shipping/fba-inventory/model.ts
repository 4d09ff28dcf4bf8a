// The FBA snapshot's rows, the shops they hold and the totals over what is shown.
export interface FbaSnapshot {
  id: string;
  shop_id: string;
  shopName?: string;
  asin?: string | null;
  seller_sku?: string | null;
  fnsku?: string | null;
  fulfillable: number | null;
  reserved: number | null;
  unfulfillable: number | null;
  inbound_working: number | null;
  inbound_shipped: number | null;
  inbound_receiving: number | null;
  synced_at?: string;
}

/** A shop by its name, else the first 8 characters of its id. */
export const shopLabel = (r: Pick<FbaSnapshot, 'shop_id' | 'shopName'>) =>
  r.shopName || String(r.shop_id ?? '').slice(0, 8);

/** One entry per shop, in the order the shops first appear. */
export function shopsOf(rows: readonly FbaSnapshot[]): { value: string; label: string }[] {
  const seen = new Map<string, string>();
  for (const r of rows) if (!seen.has(r.shop_id)) seen.set(r.shop_id, shopLabel(r));
  return [...seen].map(([value, label]) => ({ value, label }));
}

type Field = Exclude<
  keyof FbaSnapshot,
  'id' | 'shop_id' | 'shopName' | 'asin' | 'seller_sku' | 'fnsku' | 'synced_at'
>;

/**
 * The sum of `fields` over the rows; null (shown "—") when there are no rows or any summed value is
 * missing, since a total that silently skipped a shop's unknown figure would read as a real one.
 */
export function total(rows: readonly FbaSnapshot[], ...fields: Field[]): number | null {
  if (rows.length === 0) return null;
  let sum = 0;
  for (const r of rows) {
    for (const f of fields) {
      const v = r[f];
      if (typeof v !== 'number' || !Number.isFinite(v)) return null;
      sum += v;
    }
  }
  return sum;
}
