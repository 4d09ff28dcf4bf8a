import { useState } from 'react';
import { PlusOutlined } from '@ant-design/icons';
import {
  FormDialog,
  ListBlock,
  StatusChip,
  failureParts,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
  useSharedText,
  type ListContext,
} from '../../shell/blocks';
import { useInvalidateList } from '../../shell/api';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import { PHASES, PHASE_TONES, type HandlingRecord } from './handling';
import { HandlingWizard } from './HandlingWizard';

export default function HandlingPage() {
  const api = useBlocksApi();
  const text = useShipText();
  const shared = useShared();
  const sharedText = useSharedText();
  const invalidate = useInvalidateList();
  const [selected, setSelected] = useState<string | null>(null);
  const [creating, setCreating] = useState<ListContext<HandlingRecord> | null>(null);
  const [version, setVersion] = useState(0);
  const phaseLabel = (p: string) => text(`shipHandling.phase.${p}`, PHASES[p]?.label ?? p);
  const reloadList = () => void invalidate('ship-handling');
  return (
    <>
      <ListBlock<HandlingRecord>
        title={text('shipHandling.title', 'Ship Handling')}
        name="ship-handling"
        request={(filters) => shipRequest('handlingList', undefined, filters)}
        paging={{ mode: 'none' }}
        texts={{
          empty: text('shipHandling.empty', 'No shipments to handle'),
          loadFailed: ({ status }) => `load failed: ${status}`,
        }}
        filters={[
          {
            key: 'phase',
            kind: 'select',
            width: 200,
            placeholder: text('shipHandling.filterPhase', 'Filter by Phase'),
            options: Object.keys(PHASES).map((p) => ({ value: p, label: phaseLabel(p) })),
          },
        ]}
        columns={[
          { key: 'formNo', label: text('shipHandling.formNo', 'Shipment No.') },
          {
            key: 'phase',
            label: text('shipHandling.phaseLabel', 'Phase'),
            render: (r) => <StatusChip status={r.phase} tones={PHASE_TONES} label={phaseLabel} />,
          },
        ]}
        onRowClick={(r) => setSelected(r.id)}
        rowStyle={(r) => (r.id === selected ? { background: 'rgba(22, 119, 255, 0.08)' } : undefined)}
        menus={{
          create: [
            {
              key: 'new',
              label: text('shipHandling.create', 'Shipment Handling'),
              icon: <PlusOutlined />,
              run: (ctx) => setCreating(ctx),
            },
          ],
        }}
        aside={{
          content: <HandlingWizard key={`${selected}-${version}`} id={selected} onChanged={reloadList} />,
        }}
      />
      <FormDialog
        open={creating !== null}
        title={text('shipHandling.create', 'Shipment Handling')}
        submitText={shared('actions.create')}
        idPrefix="ship-handling"
        fields={[
          { key: 'formNo', label: text('shipHandling.formNo', 'Shipment No.'), full: true },
          {
            key: 'kind',
            label: text('shipHandling.type', 'Type'),
            kind: 'select',
            default: 'fba',
            options: [
              { value: 'fba', label: text('shipForm.kind.fba', 'FBA Shipment') },
              { value: 'fbm', label: text('shipForm.kind.fbm', 'FBM Self-fulfilled') },
            ],
          },
          { key: 'totalQty', label: text('shipHandling.totalQty', 'Total to Pick'), kind: 'number' },
          { key: 'warehouseName', label: text('shipHandling.warehouse', 'Warehouse') },
          { key: 'operator', label: text('shipHandling.operator', 'Operator') },
        ]}
        onClose={() => setCreating(null)}
        onSubmit={async (v) => {
          const trimmed = (k: string) => String(v[k] ?? '').trim();
          const total = Number(trimmed('totalQty'));
          const body = {
            ...(trimmed('formNo') ? { formNo: trimmed('formNo') } : {}),
            kind: v.kind || 'fba',
            totalQty: Number.isFinite(total) ? total : 0,
            warehouseName: trimmed('warehouseName'),
            ...(trimmed('operator') ? { operator: trimmed('operator') } : {}),
          };
          try {
            const answer = (await sendRequest(api, shipRequest('handlingCreate', undefined, body))) as {
              id?: string;
            } | null;
            toast.success(sharedText('messages.createSuccess', 'Created successfully'));
            void creating?.reload();
            if (answer?.id) {
              setSelected(answer.id);
              setVersion((n) => n + 1);
            }
          } catch (e) {
            toast.error(
              `${sharedText('messages.createFailed', 'Create failed')}: ${failureParts(e).body || failureParts(e).status}`,
            );
            throw e;
          }
        }}
      />
    </>
  );
}
