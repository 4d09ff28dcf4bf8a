import {
  CrudPage,
  ProductPicker,
  ShelfPicker,
  WarehousePicker,
  formatDateTime,
  formatQuantity,
  type TableColumn,
} from '../../shell/blocks';
import { nameOrId, useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';

export interface ShelfInventoryRow {
  id: string;
  warehouseId?: string;
  warehouseName?: string;
  shelfId?: string;
  shelfCode?: string;
  skuId?: string;
  sku?: string;
  skuName?: string;
  quantity?: number;
  lockedQuantity?: number;
  availableQuantity?: number;
  updatedAt?: string;
}

const quantity = (v: number | undefined) => formatQuantity(v, { missing: '-' });

/** What lies on which shelf; read-only. */
export default function ShelfInventoryPage() {
  const text = useWarehouseText();

  const columns: TableColumn<ShelfInventoryRow>[] = [
    {
      key: 'warehouseName',
      label: text('shelfInventory.col.warehouse', 'Warehouse'),
      width: 180,
      render: (r) => nameOrId(r.warehouseName, r.warehouseId),
    },
    {
      key: 'shelfCode',
      label: text('shelfInventory.col.shelf', 'Shelf'),
      width: 110,
      render: (r) => nameOrId(r.shelfCode, r.shelfId) || '-',
    },
    {
      key: 'sku',
      label: text('shelfInventory.col.sku', 'SKU'),
      width: 160,
      render: (r) => nameOrId(r.sku, r.skuId) || '-',
    },
    { key: 'skuName', label: text('shelfInventory.col.name', 'Name'), width: 200 },
    {
      key: 'quantity',
      label: text('shelfInventory.col.quantity', 'Quantity'),
      width: 100,
      align: 'right',
      render: (r) => quantity(r.quantity),
    },
    {
      key: 'lockedQuantity',
      label: text('shelfInventory.col.locked', 'Locked'),
      width: 100,
      align: 'right',
      render: (r) => quantity(r.lockedQuantity),
    },
    {
      key: 'availableQuantity',
      label: text('shelfInventory.col.available', 'Available'),
      width: 100,
      align: 'right',
      render: (r) => <strong>{quantity(r.availableQuantity)}</strong>,
    },
    {
      key: 'updatedAt',
      label: text('shelfInventory.col.updatedAt', 'Updated At'),
      width: 170,
      render: (r) => formatDateTime(r.updatedAt, { missing: '-' }),
    },
  ];

  return (
    <CrudPage<ShelfInventoryRow>
      title={text('shelfInventory.title', 'Shelf Inventory')}
      texts={{
        search: text('shelfInventory.query', 'Query'),
        empty: text('shelfInventory.empty', 'No stock'),
      }}
      list={(filters) => warehouseRequest('shelfInventoryList', undefined, filters)}
      collection=""
      canCreate={false}
      canEdit={false}
      filters={[
        {
          key: 'warehouseId',
          kind: 'custom',
          live: true,
          width: 220,
          // Another warehouse makes the chosen shelf meaningless.
          render: (value, _onChange, { set }) => (
            <WarehousePicker
              label={false}
              value={(value as string) || null}
              onChange={(id) => set({ warehouseId: id ?? '', shelfId: '' })}
            />
          ),
        },
        {
          key: 'shelfId',
          kind: 'custom',
          live: true,
          width: 200,
          render: (value, onChange, { values }) => (
            <ShelfPicker
              label={false}
              warehouseId={(values.warehouseId as string) || null}
              value={(value as string) || null}
              onChange={(id) => onChange(id ?? '')}
            />
          ),
        },
        {
          key: 'skuId',
          kind: 'custom',
          live: true,
          width: 240,
          render: (value, onChange) => (
            <ProductPicker
              label={false}
              value={(value as string) || null}
              onChange={(id) => onChange(id ?? '')}
            />
          ),
        },
        {
          key: 'search',
          kind: 'search',
          placeholder: text('shelfInventory.searchPlaceholder', 'Search SKU / name'),
        },
      ]}
      columns={columns}
      fields={[]}
    />
  );
}
