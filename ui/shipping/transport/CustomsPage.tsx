// "/ship/customs": customs declarations and their steps draft → submitted → approved → cleared.
import { ArrowRightOutlined } from '@ant-design/icons';
import {
  CrudPage,
  CurrencyPicker,
  StatusActionButtons,
  StatusChip,
  failureParts,
  formatAmount,
  sendRequest,
  useBlocksApi,
  type FieldSpec,
  type StatusActions,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { KindTag, TRADE_MODES, dash, kindOptions } from './kinds';

export interface CustomsDeclaration {
  id: string;
  declarationNo?: string;
  shipFormNo?: string;
  port?: string;
  tradeMode?: string;
  hsCode?: string;
  declaredCurrency?: string;
  declaredValue?: number | null;
  state?: string;
}

/** State → its label and chip tone, and the one step it offers. */
export const CUSTOMS_STATES = {
  draft: { label: 'Draft', tone: 'neutral', step: { key: 'submit', label: 'Declare', to: 'submitted' } },
  submitted: {
    label: 'Declared',
    tone: 'warning',
    step: { key: 'approve', label: 'Review', to: 'approved' },
  },
  approved: { label: 'Reviewed', tone: 'secondary', step: { key: 'clear', label: 'Clear', to: 'cleared' } },
  cleared: { label: 'Cleared', tone: 'success', step: null },
} as const;
type CustomsState = keyof typeof CUSTOMS_STATES;

/** "{value} {currency}", or "-" when the value is missing or 0. */
export function declaredValueText(r: CustomsDeclaration): string {
  if (!r.declaredValue) return '-';
  return `${formatAmount(r.declaredValue)} ${r.declaredCurrency ?? ''}`.trim();
}

const LIST = 'transport-customs';

export default function CustomsPage() {
  const text = useShipText();
  const api = useBlocksApi();
  const stateLabel = (s: CustomsState) => text(`shipCustoms.state.${s}`, CUSTOMS_STATES[s].label);
  const states = Object.keys(CUSTOMS_STATES) as CustomsState[];
  const workflow: StatusActions<CustomsDeclaration> = {
    status: (r) => r.state,
    name: (r) => r.declarationNo ?? r.id,
    actions: states.flatMap((from) => {
      const step = CUSTOMS_STATES[from].step;
      if (!step) return [];
      const label = text(`shipCustoms.transition.${step.key}`, step.label);
      return [
        {
          key: step.key,
          label,
          from: [from],
          primary: true,
          icon: <ArrowRightOutlined />,
          ask: (r: CustomsDeclaration) => ({
            kind: 'confirm' as const,
            title: text('shipCustoms.confirmTransitionTitle', '推进报关状态?'),
            message: text('shipCustoms.confirmTransition', 'Confirm "{{label}}" on declaration {{no}}?', {
              label,
              no: r.declarationNo,
            }),
            confirmText: text('shipCustoms.confirm', 'Confirm'),
          }),
          request: (r: CustomsDeclaration) =>
            sendRequest(api, shipRequest('customsStatus', { id: r.id }, { status: step.to })),
          success: text('shipCustoms.transitionDone', '{{label}} succeeded', { label }),
          failure: (e: unknown) => {
            const { status, body } = failureParts(e);
            return `${text('shipCustoms.transitionFailed', '{{label}} failed', { label })}: ${status} ${body}`.trim();
          },
        },
      ];
    }),
  };
  const columns: TableColumn<CustomsDeclaration>[] = [
    { key: 'declarationNo', label: text('shipCustoms.col.no', 'Declaration No.') },
    {
      key: 'shipFormNo',
      label: text('shipCustoms.col.shipment', 'Linked Shipment'),
      render: (r) => dash(r.shipFormNo),
    },
    { key: 'port', label: text('shipCustoms.col.port', 'Port'), render: (r) => dash(r.port) },
    {
      key: 'tradeMode',
      label: text('shipCustoms.col.tradeMode', 'Trade Mode'),
      render: (r) => <KindTag text={text} list={TRADE_MODES} value={r.tradeMode} />,
    },
    { key: 'hsCode', label: text('shipCustoms.col.hsCode', 'HS Code'), render: (r) => dash(r.hsCode) },
    {
      key: 'declaredValue',
      label: text('shipCustoms.col.value', 'Declared Value'),
      align: 'right',
      render: declaredValueText,
    },
    {
      key: 'state',
      label: text('shipCustoms.col.status', 'Status'),
      render: (r) => (
        <StatusChip
          status={r.state}
          tones={Object.fromEntries(states.map((s) => [s, CUSTOMS_STATES[s].tone]))}
          label={(s) => (s in CUSTOMS_STATES ? stateLabel(s as CustomsState) : s)}
        />
      ),
    },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'declarationNo',
      label: text('shipCustoms.form.no', 'Declaration No.'),
      full: true,
      placeholder: text('shipCustoms.form.noHint', 'Leave empty to auto-generate'),
    },
    { key: 'shipFormNo', label: text('shipCustoms.form.shipment', 'Linked Shipment No.') },
    { key: 'port', label: text('shipCustoms.form.port', 'Declaration Port') },
    {
      key: 'tradeMode',
      label: text('shipCustoms.form.tradeMode', 'Trade Mode'),
      kind: 'select',
      options: kindOptions(text, TRADE_MODES),
      default: 'general',
    },
    { key: 'hsCode', label: text('shipCustoms.form.hsCode', 'HS Code') },
    {
      key: 'declaredCurrency',
      label: text('shipCustoms.form.currency', 'Declared Currency'),
      kind: 'custom',
      default: 'USD',
      render: ({ value, onChange }) => (
        <CurrencyPicker
          label={false}
          value={(value as string) || null}
          onChange={(c) => onChange(c ?? 'USD')}
        />
      ),
    },
    { key: 'declaredValue', label: text('shipCustoms.form.value', 'Declared Value'), kind: 'number' },
    { key: 'remark', label: text('shipCustoms.form.remark', 'Remark'), kind: 'textarea', full: true },
  ];
  return (
    <CrudPage<CustomsDeclaration>
      title={text('shipCustoms.title', 'Customs Declarations')}
      name={LIST}
      idPrefix="customs"
      texts={{
        create: text('shipCustoms.create', 'New Declaration'),
        newTitle: text('shipCustoms.newTitle', 'New Customs Declaration'),
        empty: text('shipCustoms.empty', 'No customs declarations'),
      }}
      list={(filters) => shipRequest('customsList', undefined, filters)}
      paging={{ mode: 'none' }}
      collection={shipRequests.customsCreate.path}
      filters={[
        {
          key: 'search',
          kind: 'search',
          placeholder: text('shipCustoms.search', 'Search declaration no. / shipment no.'),
        },
        {
          key: 'state',
          kind: 'select',
          placeholder: text('shipCustoms.stateFilter', 'Status'),
          options: states.map((s) => ({ value: s, label: stateLabel(s) })),
          width: 160,
        },
      ]}
      columns={columns}
      fields={fields}
      canEdit={false}
      rowActions={(r, ctx) => (
        <StatusActionButtons decl={workflow} record={r} onDone={() => void ctx.reload()} size="small" />
      )}
      refuseDelete={(r) =>
        r.state === 'draft'
          ? null
          : text('shipCustoms.onlyDraftDelete', 'Only draft declarations can be deleted')
      }
      deleteConfirm={(r) => ({
        title: text('shipCustoms.confirmDeleteTitle', '删除报关单?'),
        message: text('shipCustoms.confirmDelete', 'Confirm delete declaration {{no}}?', {
          no: r.declarationNo,
        }),
      })}
    />
  );
}
