import { Progress, Typography } from 'antd';
import { ArrowRightOutlined, CheckOutlined } from '@ant-design/icons';
import {
  CrudPage,
  StatusActionButtons,
  StatusChip,
  WarehousePicker,
  buildBody,
  failureParts,
  sendRequest,
  useBlocksApi,
  useShared,
  type ChipTone,
  type FieldSpec,
  type StatusActions,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { progressPercent } from '../forms/model';

interface PickOrder {
  id: string;
  pickNo?: string;
  shipFormNo?: string;
  warehouseName?: string;
  picker?: string;
  totalQty?: number;
  pickedQty?: number;
  status?: string;
}

const TONES: Record<string, ChipTone> = {
  pending: 'neutral',
  picking: 'warning',
  picked: 'success',
  cancelled: 'error',
};
const LABELS: Record<string, string> = {
  pending: 'Pending',
  picking: 'Picking',
  picked: 'Picked',
  cancelled: 'Cancelled',
};
const STEPS = [
  { key: 'start', from: 'pending', label: 'Start Picking', icon: <ArrowRightOutlined /> },
  { key: 'finish', from: 'picking', label: 'Finish Picking', icon: <CheckOutlined /> },
];

export default function PickOrdersPage() {
  const api = useBlocksApi();
  const text = useShipText();
  const shared = useShared();
  const statusLabel = (s: string) => text(`pickOrder.status.${s}`, LABELS[s] ?? s);
  const actions: StatusActions<PickOrder> = {
    status: (p) => p.status,
    name: (p) => p.pickNo ?? p.id,
    actions: STEPS.map((step) => {
      const label = text(`pickOrder.next.${step.key}`, step.label);
      return {
        key: step.key,
        label,
        from: [step.from],
        primary: true,
        ask: (p: PickOrder) => ({
          kind: 'confirm' as const,
          title: text('pickOrder.confirmAdvanceTitle', '推进拣货单状态?'),
          message: text('pickOrder.confirmAdvance', 'Confirm "{{label}}" on pick order {{no}}?', {
            label,
            no: p.pickNo,
          }),
          confirmText: text('pickOrder.confirm', 'Confirm'),
        }),
        request: (p: PickOrder) =>
          sendRequest(api, shipRequest('pickAction', { id: p.id, action: step.key }, {})),
        success: text('pickOrder.advanced', '{{label}} succeeded', { label }),
        failure: (e: unknown) => {
          const f = failureParts(e);
          return `${text('pickOrder.advanceFailed', '{{label}} failed', { label })}: ${f.status} ${f.body}`.trim();
        },
      };
    }),
  };
  const fields: FieldSpec[] = [
    {
      key: 'pickNo',
      label: text('pickOrder.pickNo', 'Pick No.'),
      hint: text('pickOrder.autoHint', 'Leave empty to auto-generate'),
    },
    { key: 'shipFormNo', label: text('pickOrder.linkedNo', 'Linked Shipment No.') },
    {
      key: 'warehouseId',
      label: text('pickOrder.pickWarehouse', 'Pick Warehouse'),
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
    { key: 'picker', label: text('pickOrder.picker', 'Picker') },
    { key: 'remark', label: text('pickOrder.remark', 'Remark') },
  ];
  return (
    <CrudPage<PickOrder>
      title={text('pickOrder.title', 'Pick Orders')}
      name="ship-pick-orders"
      list={(filters) => shipRequest('pickList', undefined, filters)}
      paging={{ mode: 'client' }}
      collection={shipRequests.pickCreate.path}
      canEdit={false}
      idPrefix="pick-order"
      texts={{
        create: text('pickOrder.create', 'New Pick Order'),
        empty: text('pickOrder.empty', 'No pick orders'),
        created: text('pickOrder.created', 'Created successfully'),
        loadFailed: ({ status }) => `load failed: ${status}`,
        saveFailed: `${shared('messages.saveFailed')}: {{status}} {{body}}`,
      }}
      filters={[
        {
          key: 'search',
          kind: 'search',
          placeholder: text('pickOrder.searchPlaceholder', 'Search pick no. / shipment no.'),
        },
        {
          key: 'status',
          kind: 'select',
          placeholder: text('pickOrder.statusLabel', 'Status'),
          options: Object.keys(TONES).map((s) => ({ value: s, label: statusLabel(s) })),
        },
      ]}
      columns={[
        { key: 'pickNo', label: text('pickOrder.pickNo', 'Pick No.') },
        {
          key: 'shipFormNo',
          label: text('pickOrder.linked', 'Linked Shipment'),
          render: (p) => p.shipFormNo || '-',
        },
        {
          key: 'warehouseName',
          label: text('pickOrder.warehouse', 'Warehouse'),
          render: (p) => p.warehouseName || '-',
        },
        { key: 'picker', label: text('pickOrder.picker', 'Picker'), render: (p) => p.picker || '-' },
        {
          key: 'progress',
          label: text('pickOrder.progress', 'Progress'),
          render: (p) => {
            const pct = progressPercent(p.pickedQty, p.totalQty);
            return (
              <div style={{ minWidth: 120 }}>
                <Progress
                  aria-label={`${p.pickedQty ?? 0} / ${p.totalQty ?? 0}`}
                  percent={pct}
                  size="small"
                  showInfo={false}
                  status={pct >= 100 ? 'success' : 'active'}
                />
                <Typography.Text type="secondary">{`${p.pickedQty ?? 0} / ${p.totalQty ?? 0}`}</Typography.Text>
              </div>
            );
          },
        },
        {
          key: 'status',
          label: text('pickOrder.statusLabel', 'Status'),
          render: (p) => <StatusChip status={p.status} tones={TONES} label={statusLabel} />,
        },
      ]}
      fields={fields}
      toBody={(v) => buildBody(fields, v, { trim: true })}
      rowActions={(p, ctx) => (
        <StatusActionButtons decl={actions} record={p} onDone={() => void ctx.reload()} />
      )}
      refuseDelete={(p) =>
        p.status === 'pending'
          ? null
          : text('pickOrder.onlyPendingDelete', 'Only pending orders can be deleted')
      }
      deleteConfirm={(p) => ({
        title: text('pickOrder.confirmDeleteTitle', '删除拣货单?'),
        message: text('pickOrder.confirmDelete', 'Confirm delete pick order {{no}}?', { no: p.pickNo }),
      })}
    />
  );
}
