// The resource list page with 10,000 rows; reports the time from mounting to the first frame
// that shows table rows.
import { createRoot } from 'react-dom/client';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import i18next from 'i18next';
import { I18nextProvider, initReactI18next } from 'react-i18next';
import { BlocksHost, ResourceListPage, formatMoney, formatQuantity } from '../../ui/shell/blocks';

interface Row {
  id: string;
  sku: string;
  name: string;
  warehouse: string;
  quantity: number;
  cost: number;
  createdAt: string;
}

const ROWS = Number(new URLSearchParams(location.search).get('rows') ?? 10_000);
const rows: Row[] = Array.from({ length: ROWS }, (_, i) => ({
  id: `r${i}`,
  sku: `SKU-${String(i).padStart(6, '0')}`,
  name: `产品 ${i} 蓝色杯子`,
  warehouse: ['深圳仓', 'FBA US', '洛杉矶海外仓'][i % 3],
  quantity: (i * 37) % 5000,
  cost: ((i * 7919) % 100000) / 100,
  createdAt: '2026-03-04T10:11:12Z',
}));

declare global {
  interface Window {
    __benchResult?: { coldMs: number; warmMs: number; rowsInDom: number };
  }
}

void i18next.use(initReactI18next).init({ lng: 'zh-CN', resources: {}, initAsync: false });

function Page() {
  return (
    <ResourceListPage<Row>
      title="库存"
      queryKey={['bench-rows']}
      list={async () => rows}
      searchKeys={['sku', 'name']}
      sortable
      selectionMode="multiple"
      columnPrefs
      columns={[
        { key: 'sku', label: 'SKU', width: 160 },
        { key: 'name', label: '名称', width: 220 },
        { key: 'warehouse', label: '仓库', width: 140 },
        {
          key: 'quantity',
          label: '数量',
          width: 100,
          render: (r) => formatQuantity(r.quantity),
        },
        {
          key: 'cost',
          label: '成本',
          width: 100,
          render: (r) => formatMoney(r.cost, 4),
        },
        {
          key: 'createdAt',
          label: '日期',
          width: 120,
          render: (r) => r.createdAt.slice(0, 10),
        },
      ]}
    />
  );
}

const root = createRoot(document.getElementById('root')!);

/** Mounts the page with an empty cache and resolves with the time to the first frame showing rows. */
function mountAndPaint(): Promise<number> {
  const start = performance.now();
  root.render(
    <I18nextProvider i18n={i18next}>
      <QueryClientProvider client={new QueryClient()}>
        <BlocksHost />
        <Page />
      </QueryClientProvider>
    </I18nextProvider>,
  );
  return new Promise((resolve) => {
    const watch = () => {
      if (document.querySelectorAll('.ant-table-row').length === 0) requestAnimationFrame(watch);
      else requestAnimationFrame(() => resolve(performance.now() - start));
    };
    requestAnimationFrame(watch);
  });
}

// Cold: the first page of a fresh interface (the kit builds all its styles). Warm: the page opened
// again in the running interface, as when a user opens it from the navigation.
const coldMs = await mountAndPaint();
root.render(<div />);
await new Promise((resolve) => setTimeout(resolve, 50));
const warmMs = await mountAndPaint();
window.__benchResult = { coldMs, warmMs, rowsInDom: document.querySelectorAll('.ant-table-row').length };
