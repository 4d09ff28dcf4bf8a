// The status moves of a purchase plan: the client names each target itself and offers an action
// only in its source status.
import { createElement } from 'react';
import { StopOutlined } from '@ant-design/icons';
import type { TFunction } from 'i18next';
import { sendRequest, failureParts, type BlocksApi, type StatusActions } from '../../shell/blocks';
import { planRequest } from '../planRequests';
import { shortId, type PurchasePlan } from './model';

/** "{{action}} failed: 409 当前状态…": the action id, the status and the service's message. */
export function failedWith(lead: string, error: unknown): string {
  const { status, body } = failureParts(error);
  return `${lead}: ${status} ${body}`.trim();
}

export function planActions(t: TFunction, api: BlocksApi): StatusActions<PurchasePlan> {
  const move = (target: string) => (plan: PurchasePlan, comment: string | undefined) =>
    sendRequest(
      api,
      planRequest('planStatus', { id: plan.id }, comment === undefined ? { target } : { target, comment }),
    );
  const texts = (key: string) => ({
    success: t('plan.actionSuccess', '{{action}} succeeded', { action: key }),
    failure: (e: unknown) => failedWith(t('plan.actionFailed', '{{action}} failed', { action: key }), e),
  });
  return {
    status: (p) => p.status,
    name: (p) => p.planNo || shortId(p.id),
    actions: [
      {
        key: 'submit',
        label: t('plan.action.submit', 'Submit'),
        from: ['draft'],
        primary: true,
        request: move('submitted'),
        ...texts('submit'),
      },
      {
        key: 'approve',
        label: t('plan.action.approve', 'Approve'),
        from: ['submitted'],
        primary: true,
        ask: { kind: 'prompt', title: t('plan.approveComment', 'Approval comment (optional)') },
        request: move('approved'),
        ...texts('approve'),
      },
      {
        key: 'reject',
        label: t('plan.action.reject', 'Reject'),
        from: ['submitted'],
        danger: true,
        ask: { kind: 'prompt', title: t('plan.rejectReason', 'Reject reason?'), required: true },
        request: move('draft'),
        ...texts('reject'),
      },
      {
        key: 'sourcing',
        label: t('plan.action.sourcing', 'Start Sourcing'),
        from: ['approved'],
        request: move('sourcing'),
        ...texts('sourcing'),
      },
      {
        key: 'generate-po',
        label: t('plan.action.generatePo', 'Generate PO'),
        from: ['sourcing'],
        primary: true,
        request: move('po_generated'),
        ...texts('generate-po'),
      },
      {
        key: 'close',
        label: t('plan.action.close', 'Close'),
        from: ['po_generated'],
        request: move('closed'),
        ...texts('close'),
      },
      {
        key: 'cancel',
        label: t('plan.action.cancel', 'Cancel'),
        when: (p) => p.status !== 'closed' && p.status !== 'cancelled',
        danger: true,
        icon: createElement(StopOutlined),
        ask: (p) => [
          {
            kind: 'confirm',
            title: t('plan.confirmCancelTitle', { ns: 'vezade-purchase', defaultValue: '取消采购计划?' }),
            message: t('plan.confirmCancel', 'Confirm cancel plan {{no}}?', { no: p.planNo || p.id }),
            confirmText: t('actions.cancel', { ns: 'vezade-common', defaultValue: 'Cancel' }),
          },
          { kind: 'prompt', title: t('plan.cancelReason', 'Cancel reason (optional)') },
        ],
        request: move('cancelled'),
        ...texts('cancel'),
      },
    ],
  };
}
