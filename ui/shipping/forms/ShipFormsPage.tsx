import { useNavigate } from 'react-router';
import { Segmented } from 'antd';
import {
  BarChartOutlined,
  DownloadOutlined,
  EyeOutlined,
  FilePdfOutlined,
  QrcodeOutlined,
  ScissorOutlined,
} from '@ant-design/icons';
import {
  CarrierPicker,
  CrudPage,
  RowIconButton,
  StatusActionButtons,
  StatusChip,
  WarehousePicker,
  buildBody,
  useShared,
  type FieldSpec,
  type FilterValues,
  type TableColumn,
} from '../../shell/blocks';
import { joinPath } from '../../shell/api';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { FORM_KINDS, FORM_STATE_TONES, KIND_DEFAULTS, STATE_DEFAULTS, type ShipForm } from './model';
import { useFormActions } from './actions';
import { useFormTools } from './formTools';

// Tabs fix the status sent; "all" sends the status select's value.
const TAB_STATUS: Record<string, string | undefined> = {
  all: undefined,
  unaudited: 'submitted',
  audited: 'approved',
  rejected: 'cancelled',
};
const KIND_TONES = Object.fromEntries(FORM_KINDS.map((k) => [k, 'primary' as const]));
const TAB_DEFAULTS: Record<string, string> = {
  all: 'All',
  unaudited: 'Unaudited',
  audited: 'Audited',
  rejected: 'Rejected',
};

function listBody(filters: FilterValues, page: { page: number; pageSize: number }) {
  const { tab, ...rest } = filters;
  const fixed = TAB_STATUS[String(tab ?? 'all')];
  return shipRequest('formList', undefined, { ...rest, ...(fixed ? { status: fixed } : {}), ...page });
}

export default function ShipFormsPage() {
  const text = useShipText();
  const shared = useShared();
  const navigate = useNavigate();
  const tools = useFormTools();
  const actions = useFormActions();
  const kindLabel = (k?: string) => (k ? text(`shipForm.kind.${k}`, KIND_DEFAULTS[k] ?? k) : '-');
  const stateLabel = (s: string) => text(`shipForm.state.${s}`, STATE_DEFAULTS[s] ?? s);
  const open = (f: ShipForm) => navigate(joinPath('/ship/forms', f.id));
  const columns: TableColumn<ShipForm>[] = [
    { key: 'formNo', label: text('shipForm.formNo', 'Order No.') },
    {
      key: 'kind',
      label: text('shipForm.type', 'Type'),
      render: (f) => <StatusChip status={f.kind} tones={KIND_TONES} label={kindLabel} />,
    },
    {
      key: 'warehouseName',
      label: text('shipForm.warehouse', 'Warehouse'),
      render: (f) => f.warehouseName || '-',
    },
    { key: 'carrierName', label: text('shipForm.carrier', 'Carrier'), render: (f) => f.carrierName || '-' },
    {
      key: 'totalQty',
      label: text('shipForm.qtyBoxes', 'Qty/Boxes'),
      render: (f) =>
        `${f.totalQty ?? 0} / ${text('shipForm.boxesSuffix', '{{count}} boxes', { count: f.totalBoxes ?? 0 })}`,
    },
    {
      key: 'state',
      label: text('shipForm.status', 'Status'),
      render: (f) => <StatusChip status={f.state} tones={FORM_STATE_TONES} label={stateLabel} />,
    },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'formNo',
      label: text('shipForm.createNo', 'Shipment Order No.'),
      hint: text('shipForm.autoHint', 'Leave empty to auto-generate'),
    },
    {
      key: 'kind',
      label: text('shipForm.createType', 'Shipment Type'),
      kind: 'select',
      required: true,
      default: 'fba',
      options: FORM_KINDS.map((k) => ({ value: k, label: kindLabel(k) })),
    },
    {
      key: 'warehouseId',
      label: text('shipForm.sourceWarehouse', 'Source Warehouse'),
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
    {
      key: 'carrierId',
      label: text('shipForm.carrier', 'Carrier'),
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <CarrierPicker id={id} label={false} value={value as string} onChange={(id) => onChange(id ?? '')} />
      ),
    },
    { key: 'expectedShipDate', label: text('shipForm.expectedShipDate', 'Expected Ship Date'), kind: 'date' },
    { key: 'remark', label: text('shipForm.remark', 'Remark') },
  ];
  return (
    <>
      <CrudPage<ShipForm>
        title={text('shipForm.title', 'Shipment Orders')}
        name="ship-forms"
        list={listBody}
        paging={{ mode: 'server', pageSize: 20, pager: 'simple' }}
        initialFilters={{ tab: 'all' }}
        collection={shipRequests.formCreate.path}
        canEdit={false}
        texts={{
          create: text('shipForm.create', 'New Shipment Order'),
          submitCreate: text('shipForm.createAndEnter', 'Create and Enter Details'),
          empty: text('shipForm.empty', 'No shipment orders'),
          total: text('shipForm.total', '{{count}} total', { count: '{{total}}' }),
          saveFailed: `${shared('messages.saveFailed')}: {{status}} {{body}}`,
        }}
        filters={[
          {
            key: 'tab',
            kind: 'custom',
            live: true,
            render: (value, onChange) => (
              <Segmented
                value={String(value ?? 'all')}
                onChange={(v) => onChange(v)}
                options={Object.keys(TAB_STATUS).map((k) => ({
                  value: k,
                  label: text(`shipFormTabs.${k}`, TAB_DEFAULTS[k]),
                }))}
              />
            ),
          },
          {
            key: 'search',
            kind: 'search',
            placeholder: text('shipForm.searchPlaceholder', 'Search order no.'),
          },
          {
            key: 'kind',
            kind: 'select',
            live: false,
            placeholder: text('shipForm.type', 'Type'),
            options: FORM_KINDS.map((k) => ({ value: k, label: kindLabel(k) })),
          },
          {
            key: 'status',
            kind: 'select',
            live: false,
            placeholder: text('shipForm.status', 'Status'),
            options: Object.keys(FORM_STATE_TONES).map((s) => ({ value: s, label: stateLabel(s) })),
          },
        ]}
        columns={columns}
        fields={fields}
        idPrefix="ship-form"
        toBody={(v) => buildBody(fields, v, { trim: true })}
        onCreated={(answer) => {
          const id = (answer as { id?: unknown } | null)?.id;
          if (id) navigate(joinPath('/ship/forms', String(id)));
        }}
        refuseDelete={(f) =>
          f.state === 'draft' ? null : text('shipForm.onlyDraftDelete', 'Only draft orders can be deleted')
        }
        deleteConfirm={(f) => ({
          title: text('shipForm.confirmDeleteTitle', '删除发货单?'),
          message: text('shipForm.confirmDelete', 'Confirm delete shipment order {{no}}?', { no: f.formNo }),
        })}
        rowActions={(f, ctx) => (
          <>
            <StatusActionButtons decl={actions} record={f} onDone={() => void ctx.reload()} />
            <RowIconButton
              icon={<QrcodeOutlined />}
              label={text('shipForm.qrCode', 'QR Code')}
              onClick={() => void tools.qr(f)}
            />
            <RowIconButton
              icon={<FilePdfOutlined />}
              label={text('shipForm.pickList', 'Pick List')}
              onClick={() => void tools.pickList(f)}
            />
            <RowIconButton
              icon={<DownloadOutlined />}
              label={text('shipForm.exportDetails', 'Export Details')}
              onClick={() => void tools.exportCsv(f)}
            />
            <RowIconButton
              icon={<BarChartOutlined />}
              label={text('shipForm.analysisTitle', 'Box Analysis {{no}}', { no: f.formNo })}
              onClick={() => void tools.analysis(f)}
            />
            <RowIconButton
              icon={<ScissorOutlined />}
              label={text('shipForm.splitTitle', 'Split Shipment {{no}}', { no: f.formNo })}
              onClick={() => void tools.split(f, () => void ctx.reload())}
            />
            <RowIconButton
              icon={<EyeOutlined />}
              label={text('shipForm.open', 'Open')}
              onClick={() => open(f)}
            />
          </>
        )}
      />
      {tools.dialogs}
    </>
  );
}
