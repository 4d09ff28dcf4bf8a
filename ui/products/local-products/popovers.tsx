// The list's lazy pop-overs: dimensions, step prices, suppliers and inventory of one row.
import type { ReactNode } from 'react';
import { Button, Empty, Popover, Spin, Table, Tabs, Tag, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { formatMoney, formatQuantity } from '../../shell/blocks';
import { useProductRequest } from '../requests';
import { defaultSupplier, dimensionsText, leadTimeText, splitInventory, supplierName } from './rules';
import type { InventoryEntry, InventoryInfo, Material, StepPrice } from './types';
import { useLazyLoad, type LazyState } from './useLazyLoad';

/** The row's inventory and sourcing summary, loaded the first time a pop-over of it opens. */
function useInventoryInfo(row: Material) {
  const send = useProductRequest();
  return useLazyLoad(() =>
    send<InventoryInfo | null>('materialInventory', { query: { sku: row.skuCode } }).then((a) => a ?? {}),
  );
}

function LazyPopover<T>({
  state,
  title,
  trigger,
  children,
}: {
  state: LazyState<T>;
  title: ReactNode;
  trigger: ReactNode;
  children: (data: T) => ReactNode;
}) {
  const content =
    state.loading || (!state.data && !state.failed) ? (
      <Spin size="small" />
    ) : state.failed || state.data === undefined ? (
      <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} />
    ) : (
      children(state.data)
    );
  return (
    <Popover
      trigger="click"
      title={title}
      content={<div style={{ minWidth: 220, maxWidth: 420 }}>{content}</div>}
      onOpenChange={(open) => open && state.open()}
    >
      {trigger}
    </Popover>
  );
}

export function DimensionsPopover({ row }: { row: Material }) {
  const { t } = useTranslation('vezade-material');
  const state = useInventoryInfo(row);
  const label = t('localProduct.col.weight', 'Weight (kg)');
  return (
    <LazyPopover
      state={state}
      title={label}
      trigger={
        <Button type="link" size="small" style={{ padding: 0 }}>
          {state.data?.itemDim?.weightKg != null ? String(state.data.itemDim.weightKg) : label}
        </Button>
      }
    >
      {(info) => (
        <div>
          <div>
            {label}:{' '}
            {info.itemDim?.weightKg != null && info.itemDim.weightKg !== ''
              ? String(info.itemDim.weightKg)
              : '-'}
          </div>
          <div>
            {t('localProduct.dim.size', 'L×W×H (cm)')}: {dimensionsText(info.itemDim)}
          </div>
        </div>
      )}
    </LazyPopover>
  );
}

export function StepPricePopover({ row }: { row: Material }) {
  const { t } = useTranslation('vezade-material');
  const send = useProductRequest();
  const state = useLazyLoad(() =>
    send<unknown>('materialStepPrices', { query: { mid: row.id } }).then((answer) =>
      Array.isArray(answer) ? (answer as StepPrice[]) : [],
    ),
  );
  const empty = row.costPrice === undefined || row.costPrice === null || row.costPrice === '';
  return (
    <LazyPopover
      state={state}
      title={t('localProduct.stepPrice.title', 'Step Purchase Price')}
      trigger={
        empty ? (
          <Typography.Text type="secondary" style={{ cursor: 'pointer' }}>
            -
          </Typography.Text>
        ) : (
          <Button type="link" size="small" style={{ padding: 0 }}>
            {formatMoney(row.costPrice, 4)}
          </Button>
        )
      }
    >
      {(prices) =>
        prices.length === 0 ? (
          <Typography.Text type="secondary">
            {t('localProduct.stepPrice.empty', 'No step price')}
          </Typography.Text>
        ) : (
          <Table<StepPrice>
            size="small"
            pagination={false}
            rowKey={(p) => String(p.id ?? `${p.minQty}`)}
            dataSource={prices}
            columns={[
              {
                key: 'minQty',
                title: t('localProduct.stepPrice.minQty', 'Min Qty'),
                render: (_, p) => formatQuantity(p.minQty),
              },
              {
                key: 'unitPrice',
                title: t('localProduct.stepPrice.unitPrice', 'Unit Price'),
                align: 'right',
                render: (_, p) => formatMoney(p.unitPrice, 4),
              },
            ]}
          />
        )
      }
    </LazyPopover>
  );
}

export function SupplierPopover({ row }: { row: Material }) {
  const { t } = useTranslation('vezade-material');
  const state = useInventoryInfo(row);
  const list = state.data?.supplierList ?? [];
  const main = defaultSupplier(list);
  const label = t('localProduct.col.supplier', 'Supplier');
  return (
    <LazyPopover
      state={state}
      title={label}
      trigger={
        <Button type="link" size="small" style={{ padding: 0, height: 'auto', textAlign: 'left' }}>
          {state.data ? (
            main ? (
              <span>
                <div>{supplierName(main)}</div>
                <Typography.Text type="secondary" style={{ fontSize: 12 }}>
                  {t('localProduct.supplier.leadTime', 'Lead time: ')}
                  {leadTimeText(main)}
                </Typography.Text>
              </span>
            ) : (
              '-'
            )
          ) : (
            label
          )}
        </Button>
      }
    >
      {(info) => {
        const suppliers = info.supplierList ?? [];
        if (suppliers.length === 0) return <Empty image={Empty.PRESENTED_IMAGE_SIMPLE} />;
        const chosen = defaultSupplier(suppliers);
        return (
          <div>
            {suppliers.map((s, i) => (
              <div
                key={i}
                style={{ display: 'flex', justifyContent: 'space-between', gap: 12, padding: '2px 0' }}
              >
                <span>
                  {supplierName(s)}{' '}
                  {s === chosen && (
                    <Tag color="green" style={{ marginInlineStart: 4 }}>
                      {t('localProduct.list.statusEnabled', 'Enabled')}
                    </Tag>
                  )}
                </span>
                <Typography.Text type="secondary">{leadTimeText(s)}</Typography.Text>
              </div>
            ))}
          </div>
        );
      }}
    </LazyPopover>
  );
}

function InventoryTable({ entries }: { entries: InventoryEntry[] }) {
  const { t } = useTranslation('vezade-material');
  if (entries.length === 0) {
    return (
      <Typography.Text type="secondary">
        {t('localProduct.inventory.empty', 'No inventory data')}
      </Typography.Text>
    );
  }
  return (
    <Table<InventoryEntry>
      size="small"
      pagination={false}
      rowKey={(e) => `${e.warehouseName ?? e.name ?? ''}-${e.ftype ?? ''}`}
      dataSource={entries}
      columns={[
        {
          key: 'warehouse',
          title: t('localProduct.inventory.warehouse', 'Warehouse'),
          render: (_, e) => e.warehouseName ?? e.name ?? '-',
        },
        {
          key: 'quantity',
          title: t('localProduct.inventory.qty', 'Qty'),
          align: 'right',
          render: (_, e) => formatQuantity(e.quantity),
        },
      ]}
    />
  );
}

export function InventoryPopover({ row }: { row: Material }) {
  const { t } = useTranslation('vezade-material');
  const state = useInventoryInfo(row);
  return (
    <LazyPopover
      state={state}
      title={t('localProduct.inventory.title', 'Product Inventory')}
      trigger={
        <Button type="link" size="small" style={{ padding: 0 }}>
          {t('localProduct.col.stock', 'Available Stock')}
        </Button>
      }
    >
      {(info) => {
        const { local, overseas } = splitInventory(info.inventoryList ?? info.inventory ?? []);
        return (
          <Tabs
            size="small"
            items={[
              {
                key: 'local',
                label: t('localProduct.inventory.local', 'Local Warehouse'),
                children: <InventoryTable entries={local} />,
              },
              {
                key: 'overseas',
                label: t('localProduct.inventory.overseas', 'Overseas Warehouse'),
                children: <InventoryTable entries={overseas} />,
              },
            ]}
          />
        );
      }}
    </LazyPopover>
  );
}
