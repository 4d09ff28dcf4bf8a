import { Alert, Button, Segmented, Spin, theme } from 'antd';
import { lazy, Suspense, useState } from 'react';
import { useLocation } from 'react-router';
import { AmazonSnapshot, useSnapshot } from './AmazonSnapshot';
import { BUSINESS_PARAMS, targetFromQuery, type BusinessTarget } from './link';
import { useBusinessTexts } from './texts';

// The warehouse's current-inventory view, loaded with the tab that shows it.
const CurrentInventoryView = lazy(() =>
  import('../../../warehouse/inventory/CurrentInventoryView').then((m) => ({
    default: m.CurrentInventoryView,
  })),
);

// The smart-restock view, loaded with the page that shows it.
const ReplenishmentView = lazy(() =>
  import('../../../purchasing/replenishment/ReplenishmentPage').then((m) => ({
    default: m.ReplenishmentView,
  })),
);

function InventorySource({ params }: { params: BusinessTarget['params'] }) {
  const [tab, setTab] = useState<'snapshot' | 'warehouse'>('snapshot');
  const query = useSnapshot(params.shopId);
  const { token } = theme.useToken();
  const T = useBusinessTexts();
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
      <div style={{ display: 'flex', gap: 12, alignItems: 'center' }}>
        <Segmented
          value={tab}
          onChange={(value) => setTab(value as 'snapshot' | 'warehouse')}
          options={[
            { value: 'snapshot', label: T.snapshotTab },
            { value: 'warehouse', label: T.warehouseTab },
          ]}
        />
        <Button onClick={() => void query.refetch()} disabled={query.isFetching}>
          {T.refresh}
        </Button>
      </div>
      {tab === 'snapshot' ? (
        <AmazonSnapshot params={params} query={query} />
      ) : (
        <div data-testid="business-warehouse-inventory">
          <p style={{ color: token.colorWarning, margin: 0 }}>{T.warehouseWarning}</p>
          <Suspense fallback={<Spin />}>
            <CurrentInventoryView />
          </Suspense>
        </div>
      )}
    </div>
  );
}

/** The page a business link opens: its note, the link's parameters and the matching view. */
export default function BusinessPage() {
  const location = useLocation();
  const target = targetFromQuery(new URLSearchParams(location.search));
  const { token } = theme.useToken();
  const T = useBusinessTexts();
  const present = BUSINESS_PARAMS.filter((key) => target.params[key] !== undefined);
  return (
    <div
      data-testid="business-page"
      style={{ padding: 20, display: 'flex', flexDirection: 'column', gap: 16 }}
    >
      <Alert
        type="info"
        showIcon
        title={T.note}
        description={target.view === 'inventory' ? T.inventoryNote : T.replenishmentNote}
      />
      {present.length > 0 && (
        <dl
          data-testid="business-params"
          style={{ display: 'grid', gridTemplateColumns: 'max-content 1fr', gap: '4px 16px', margin: 0 }}
        >
          {present.map((key) => (
            <div key={key} style={{ display: 'contents' }}>
              <dt style={{ color: token.colorTextSecondary }}>{T.param(key)}</dt>
              <dd style={{ margin: 0, overflowWrap: 'anywhere' }}>{target.params[key]}</dd>
            </div>
          ))}
        </dl>
      )}
      {target.view === 'inventory' ? (
        <InventorySource params={target.params} />
      ) : (
        <Suspense fallback={<Spin />}>
          <ReplenishmentView />
        </Suspense>
      )}
    </div>
  );
}
