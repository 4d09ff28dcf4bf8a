// Stock cycle settings: turnover target and slow-moving alert per SKU and warehouse.
import {
  CrudPage,
  ProductPicker,
  WarehousePicker,
  formatNumber,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { MONO, numberOr, orDash, useMaterialText } from '../material/common';
import { recordPath, recordRequest, recordRequests } from '../record-requests';

export interface StockCycle {
  id: string;
  skuId: string;
  skuCode?: string;
  warehouseId?: string;
  cycleDays?: number;
  alertDays?: number | null;
  notes?: string;
}

/** The body of a new setting: the target 30 days when empty, 0 or not a number. */
export function stockCycleBody(values: FormValues): Record<string, unknown> {
  const days = numberOr(values.cycleDays, 0);
  const alert = numberOr(values.alertDays, Number.NaN);
  const text = (k: string) => String(values[k] ?? '').trim();
  return {
    skuId: text('skuId'),
    ...(text('warehouseId') ? { warehouseId: text('warehouseId') } : {}),
    cycleDays: days > 0 ? days : 30,
    ...(Number.isFinite(alert) ? { alertDays: alert } : {}),
    ...(text('notes') ? { notes: text('notes') } : {}),
  };
}

export default function StockCyclePage() {
  const text = useMaterialText();
  const columns: TableColumn<StockCycle>[] = [
    {
      key: 'skuId',
      label: text('stockCycle.col.sku', 'SKU ID'),
      render: (r) => <span style={MONO}>{r.skuId}</span>,
    },
    {
      key: 'warehouseId',
      label: text('stockCycle.col.warehouse', 'Warehouse'),
      render: (r) => r.warehouseId || text('stockCycle.allWarehouses', 'All Warehouses'),
    },
    {
      key: 'cycleDays',
      label: text('stockCycle.col.cycleDays', 'Turnover Target (days)'),
      render: (r) => formatNumber(r.cycleDays),
    },
    {
      key: 'alertDays',
      label: text('stockCycle.col.alertDays', 'Slow-moving Alert Threshold (days)'),
      render: (r) => formatNumber(r.alertDays, { missing: '-' }),
    },
    { key: 'notes', label: text('stockCycle.col.notes', 'Remark'), render: (r) => orDash(r.notes) },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'skuId',
      label: text('stockCycle.form.sku', 'SKU'),
      kind: 'custom',
      required: true,
      render: ({ value, onChange, id }) => (
        <ProductPicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(v) => onChange(v ?? '')}
        />
      ),
    },
    {
      key: 'warehouseId',
      label: text('stockCycle.form.warehouse', 'Warehouse (empty = all warehouses)'),
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <WarehousePicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(v) => onChange(v ?? '')}
        />
      ),
    },
    {
      key: 'cycleDays',
      label: text('stockCycle.form.cycleDays', 'Turnover Target Days'),
      kind: 'number',
      default: '30',
    },
    {
      key: 'alertDays',
      label: text('stockCycle.form.alertDays', 'Slow-moving Alert Threshold Days'),
      kind: 'number',
    },
    { key: 'notes', label: text('stockCycle.form.notes', 'Remark'), full: true },
  ];
  return (
    <CrudPage<StockCycle>
      title={text('stockCycle.title', 'Stock Cycle')}
      idPrefix="stock-cycle"
      texts={{
        create: text('stockCycle.create', 'New Config'),
        newTitle: text('stockCycle.newTitle', 'New Stock Cycle Config'),
        created: text('stockCycle.saved', 'Saved successfully'),
        saveFailed: text('stockCycle.saveFailed', 'Save failed: {{status}}'),
        loadFailed: text('stockCycle.loadFailed', 'load failed: {{status}}'),
        deleted: text('stockCycle.deleted', 'Deleted'),
        deleteFailed: text('stockCycle.deleteFailed', 'Delete failed'),
        submitCreate: text('stockCycle.save', 'Save'),
        cancel: text('stockCycle.cancel', 'Cancel'),
        empty: text('stockCycle.empty', 'No stock cycle configs'),
      }}
      list={recordRequest('stockCycleList')}
      paging={{ mode: 'client', pageSize: 20 }}
      collection={recordRequests.stockCycleCreate.path}
      itemPath={(r) => recordPath('stockCycleDelete', { id: r.id })}
      canEdit={false}
      columns={columns}
      fields={fields}
      toBody={(values) => stockCycleBody(values)}
      requiredMessage={() => text('stockCycle.skuRequired', 'Please select a SKU')}
      deleteConfirm={() => ({
        title: text('stockCycle.confirmDeleteTitle', '删除库存周期?'),
        message: text('stockCycle.confirmDelete', 'Confirm delete this cycle config?'),
      })}
    />
  );
}
