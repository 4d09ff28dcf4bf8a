import { Progress, Typography } from 'antd';
import {
  CrudPage,
  ProductPicker,
  StatusChip,
  WarehousePicker,
  buildBody,
  formatLocalDate,
  useShared,
  type FieldSpec,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { PLAN_DEFAULTS, PLAN_TONES, progressPercent, type ShipPlan } from './model';

export default function ShipPlansPage() {
  const text = useShipText();
  const shared = useShared();
  const statusLabel = (s: string) => text(`shipPlan.status.${s}`, PLAN_DEFAULTS[s] ?? s);
  const columns: TableColumn<ShipPlan>[] = [
    { key: 'planNo', label: text('shipPlan.planNo', 'Plan No.') },
    {
      key: 'skuCode',
      label: 'SKU',
      render: (p) => (
        <div>
          <div>{p.skuCode || '-'}</div>
          {p.skuName && <Typography.Text type="secondary">{p.skuName}</Typography.Text>}
        </div>
      ),
    },
    {
      key: 'destinationWarehouseName',
      label: text('shipPlan.destination', 'Destination Warehouse'),
      render: (p) => p.destinationWarehouseName || '-',
    },
    {
      key: 'progress',
      label: text('shipPlan.progress', 'Progress (shipped/planned)'),
      render: (p) => {
        const pct = progressPercent(p.shippedQty, p.plannedQty);
        return (
          <div style={{ minWidth: 140 }}>
            <Progress
              aria-label={`${p.shippedQty ?? 0} / ${p.plannedQty ?? 0}`}
              percent={pct}
              size="small"
              status={pct >= 100 ? 'success' : 'normal'}
            />
            <Typography.Text type="secondary">{`${p.shippedQty ?? 0} / ${p.plannedQty ?? 0}`}</Typography.Text>
          </div>
        );
      },
    },
    {
      key: 'expectedDate',
      label: text('shipPlan.expectedDate', 'Expected Date'),
      render: (p) => formatLocalDate(p.expectedDate, { missing: '-' }),
    },
    {
      key: 'status',
      label: text('shipPlan.statusLabel', 'Status'),
      render: (p) => <StatusChip status={p.status} tones={PLAN_TONES} label={statusLabel} />,
    },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'planNo',
      label: text('shipPlan.planNo', 'Plan No.'),
      hint: text('shipPlan.autoHint', 'Leave empty to auto-generate'),
    },
    {
      key: 'skuId',
      label: 'SKU',
      kind: 'custom',
      required: true,
      render: ({ value, onChange, id }) => (
        <ProductPicker id={id} label={false} value={value as string} onChange={(id) => onChange(id ?? '')} />
      ),
    },
    {
      key: 'plannedQty',
      label: text('shipPlan.plannedQty', 'Planned Quantity'),
      kind: 'number',
      required: true,
    },
    {
      key: 'destinationWarehouseId',
      label: text('shipPlan.destination', 'Destination Warehouse'),
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <WarehousePicker
          id={id}
          label={false}
          value={value as string}
          onChange={(id) => onChange(id ?? '')}
        />
      ),
    },
    { key: 'expectedDate', label: text('shipPlan.expectedDate', 'Expected Date'), kind: 'date' },
    { key: 'remark', label: text('shipPlan.remark', 'Remark') },
  ];
  return (
    <CrudPage<ShipPlan>
      title={text('shipPlan.title', 'Shipping Plans')}
      name="ship-plans"
      list={(filters, page) => shipRequest('planList', undefined, { ...filters, ...page })}
      paging={{ mode: 'server', pageSize: 20, pager: 'simple' }}
      collection={shipRequests.planCreate.path}
      texts={{
        create: text('shipPlan.create', 'New Plan'),
        newTitle: text('shipPlan.newTitle', 'New Shipping Plan'),
        editTitle: text('shipPlan.editTitle', 'Edit Shipping Plan'),
        empty: text('shipPlan.empty', 'No shipping plans'),
        total: text('shipPlan.total', '{{count}} total', { count: '{{total}}' }),
        saveFailed: `${shared('messages.saveFailed')}: {{status}} {{body}}`,
      }}
      filters={[
        {
          key: 'search',
          kind: 'search',
          placeholder: text('shipPlan.searchPlaceholder', 'Search plan no. / SKU'),
        },
        {
          key: 'status',
          kind: 'select',
          live: false,
          placeholder: text('shipPlan.statusLabel', 'Status'),
          options: Object.keys(PLAN_TONES).map((s) => ({ value: s, label: statusLabel(s) })),
        },
      ]}
      columns={columns}
      fields={fields}
      idPrefix="ship-plan"
      toForm={(p) => ({
        ...p,
        plannedQty: p.plannedQty === undefined ? '' : String(p.plannedQty),
        expectedDate: p.expectedDate ? p.expectedDate.slice(0, 10) : '',
      })}
      requiredMessage={(f) =>
        f.key === 'skuId'
          ? text('shipPlan.skuRequired', 'Please select a SKU')
          : text('shipPlan.qtyRequired', 'Planned quantity is required')
      }
      validate={(v) => {
        const n = Number(String(v.plannedQty ?? '').trim());
        return Number.isFinite(n) && n !== 0
          ? null
          : text('shipPlan.qtyRequired', 'Planned quantity is required');
      }}
      toBody={(v, editing) => buildBody(fields, v, { trim: true, clearedAsNull: editing !== null })}
      deleteConfirm={(p) => ({
        title: text('shipPlan.confirmDeleteTitle', '删除发货计划?'),
        message: text('shipPlan.confirmDelete', 'Confirm delete shipping plan {{no}}?', { no: p.planNo }),
      })}
    />
  );
}
