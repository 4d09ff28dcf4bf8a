import { useQuery } from '@tanstack/react-query';
import { Table, theme } from 'antd';
import { apiRequest, withQuery } from '../../api';
import { MISSING } from '../../blocks';
import type { BusinessTarget } from './link';
import { filterSnapshot, isWebImage, type SnapshotAnswer, type SnapshotItem } from './snapshot';
import { useBusinessTexts } from './texts';

const quantity = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) ? value.toLocaleString() : MISSING;

/** A failed snapshot load, by its status; the page words it in the interface's language. */
export class SnapshotFailure extends Error {
  constructor(readonly status: number) {
    super(`snapshot load failed: ${status}`);
  }
}

export async function loadSnapshot(shopId: string | undefined): Promise<SnapshotAnswer> {
  const response = await apiRequest(withQuery('/vezade/inventory/amazon-snapshots', { shopId }));
  if (!response.ok) throw new SnapshotFailure(response.status);
  return ((await response.json()) ?? {}) as SnapshotAnswer;
}

export function snapshotQueryKey(shopId: string | undefined) {
  return ['amazon-inventory-snapshots', shopId ?? ''] as const;
}

export function useSnapshot(shopId: string | undefined) {
  return useQuery({ queryKey: snapshotQueryKey(shopId), queryFn: () => loadSnapshot(shopId), retry: false });
}

/** The Amazon snapshot tab: heading, explanation, summary line, notes and the table. */
export function AmazonSnapshot({
  params,
  query,
}: {
  params: BusinessTarget['params'];
  query: ReturnType<typeof useSnapshot>;
}) {
  const { token } = theme.useToken();
  const T = useBusinessTexts();
  if (query.isPending) return <p>{T.loading}</p>;
  if (query.isError) {
    const { error } = query;
    return (
      <p role="alert" style={{ color: token.colorError }}>
        {error instanceof SnapshotFailure
          ? error.status === 403
            ? T.forbidden
            : T.failed(error.status)
          : error.message}
      </p>
    );
  }
  const answer = query.data;
  const items = Array.isArray(answer.items) ? answer.items : [];
  const kept = filterSnapshot(items, params);
  const unavailable = answer.status === 'forbidden' || answer.status === 'error';

  return (
    <section data-testid="amazon-snapshot" style={{ display: 'flex', flexDirection: 'column', gap: 8 }}>
      <h3 style={{ margin: 0 }}>{T.snapshotTab}</h3>
      <p style={{ margin: 0, color: token.colorTextSecondary }}>{T.explanation}</p>
      <p style={{ margin: 0 }} data-testid="snapshot-summary">
        {T.summary({
          message: answer.message ?? '',
          updatedAt: answer.updatedAt || T.unknown,
          shown: kept.length,
          returned: items.length,
        })}
      </p>
      {answer.truncated && (
        <p style={{ margin: 0, color: token.colorWarning }}>
          {T.truncated(String(answer.snapshotCount ?? ''))}
        </p>
      )}
      {typeof answer.ambiguousPools === 'number' && answer.ambiguousPools > 0 && (
        <p style={{ margin: 0, color: token.colorWarning }}>{T.ambiguous(answer.ambiguousPools)}</p>
      )}
      {unavailable ? (
        <p>{T.unavailable}</p>
      ) : kept.length === 0 ? (
        <p>{answer.truncated ? T.noMatchIncomplete : T.noMatch}</p>
      ) : (
        <Table<SnapshotItem>
          size="small"
          pagination={false}
          rowKey={(item) => item.id ?? `${item.shopId}/${item.marketplaceId}/${item.sku}/${item.asin}`}
          dataSource={kept}
          columns={[
            {
              key: 'product',
              title: T.columns.product,
              render: (_, item) => (
                <div style={{ display: 'flex', gap: 8, alignItems: 'center' }}>
                  {isWebImage(item.imageUrl) && (
                    <img src={item.imageUrl} alt="" width={40} height={40} style={{ objectFit: 'cover' }} />
                  )}
                  <div>
                    <div>{item.title || item.sku}</div>
                    <div style={{ fontSize: 12, color: token.colorTextTertiary }}>
                      SKU {item.sku ?? MISSING} · ASIN {item.asin || MISSING}
                    </div>
                  </div>
                </div>
              ),
            },
            {
              key: 'shop',
              title: T.columns.shop,
              render: (_, item) => (
                <div>
                  <div>{item.shopId}</div>
                  <div style={{ fontSize: 12, color: token.colorTextTertiary }}>
                    {item.marketplaceId || MISSING}
                  </div>
                </div>
              ),
            },
            {
              key: 'available',
              title: T.columns.available,
              align: 'right',
              render: (_, item) => quantity(item.available),
            },
            {
              key: 'reserved',
              title: T.columns.reserved,
              align: 'right',
              render: (_, item) => quantity(item.reserved),
            },
            {
              key: 'inbound',
              title: T.columns.inbound,
              align: 'right',
              render: (_, item) => quantity(item.inbound),
            },
            {
              key: 'updatedAt',
              title: T.columns.updatedAt,
              render: (_, item) => item.updatedAt || T.unknown,
            },
          ]}
        />
      )}
    </section>
  );
}
