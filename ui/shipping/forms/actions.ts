// The form workflow: one forward action per state (submit and approve post, the others set the state).
import { useBlocksApi, sendRequest, failureParts, type StatusActions } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import type { ShipForm } from './model';

const STEPS = [
  { key: 'submit', from: 'draft', to: 'submitted', label: 'Submit' },
  { key: 'approve', from: 'submitted', to: 'approved', label: 'Approve' },
  { key: 'ship', from: 'approved', to: 'shipped', label: 'Ship' },
  { key: 'receive', from: 'shipped', to: 'received', label: 'Receive' },
  { key: 'close', from: 'received', to: 'closed', label: 'Close' },
] as const;

export function useFormActions(): StatusActions<ShipForm> {
  const api = useBlocksApi();
  const text = useShipText();
  return {
    status: (f) => f.state,
    name: (f) => f.formNo ?? f.id,
    actions: STEPS.map((step) => {
      const label = text(`shipForm.action.${step.key}`, step.label);
      return {
        key: step.key,
        label,
        from: [step.from],
        primary: true,
        ask: (f: ShipForm) => ({
          kind: 'confirm' as const,
          title: text('shipForm.confirmTransitionTitle', '推进发货单状态?'),
          message: text('shipForm.confirmTransition', 'Confirm "{{label}}" on shipment order {{no}}?', {
            label,
            no: f.formNo,
          }),
          confirmText: text('shipForm.confirm', 'Confirm'),
        }),
        request: (f: ShipForm) =>
          sendRequest(
            api,
            step.key === 'submit' || step.key === 'approve'
              ? shipRequest('formAction', { id: f.id, action: step.key }, {})
              : shipRequest('formStatus', { id: f.id }, { state: step.to }),
          ),
        success: text('shipForm.transitionSuccess', '{{label}} succeeded', { label }),
        failure: (e: unknown) => {
          const p = failureParts(e);
          return `${text('shipForm.transitionFailed', '{{label}} failed', { label })}: ${p.status} ${p.body}`.trim();
        },
      };
    }),
  };
}
