// The purchase order's status actions: one declaration for the list's rows, its batch bar and any
// detail panel.
import { EditOutlined, ProfileOutlined, ShareAltOutlined } from '@ant-design/icons';
import type { TFunction } from 'i18next';
import { errorMessage } from '../../shell/api';
import type { StatusAction, StatusActions } from '../../shell/blocks';
import { purchaseRequests, type WorkflowAction } from '../requests';
import type { PurchaseOrder } from '../types';
import { orderNumberOf } from './model';

export interface OrderActionHandlers {
  receive: (po: PurchaseOrder) => void;
  edit: (po: PurchaseOrder) => void;
  pay: (po: PurchaseOrder) => void;
  detail: (po: PurchaseOrder) => void;
  share: (po: PurchaseOrder) => void;
}

export function purchaseOrderActions(
  t: TFunction<'vezade-purchase'>,
  handlers: OrderActionHandlers,
): StatusActions<PurchaseOrder> {
  const workflow = (
    action: WorkflowAction,
    label: string,
    extra: Partial<StatusAction<PurchaseOrder>> & { bodyKey?: 'comment' | 'reason' },
  ): StatusAction<PurchaseOrder> => {
    const { bodyKey, ...rest } = extra;
    return {
      key: action,
      label,
      request: (po, input) =>
        purchaseRequests.action(po.id, action, bodyKey ? { [bodyKey]: input ?? '' } : undefined),
      success: t('orders.toast.transSuccess', '{{action}} OK', { action: label }),
      failed: t('orders.toast.actionFailed', '{{action}} failed', { action: label }),
      ...rest,
    };
  };
  // Batches go to the service as one call naming every selected order; it answers per order.
  const batch = (
    key: string,
    label: string,
    send: (ids: string[], input: string | undefined) => Promise<unknown>,
    texts: { loading: string; success: string; failure: (msg: string) => string },
    ask?: StatusAction<PurchaseOrder>['ask'],
  ): StatusAction<PurchaseOrder> => ({
    key,
    label,
    batch: true,
    row: false,
    ask,
    batchRequest: (orders, input) =>
      send(
        orders.map((po) => po.id),
        input,
      ),
    loading: texts.loading,
    success: texts.success,
    partial: (done, total) =>
      t('orders.toast.batchPartial', '{{what}}: {{done}} of {{total}}', { what: texts.success, done, total }),
    failure: (e) => texts.failure(errorMessage(e)),
  });
  return {
    status: (po) => po.poStatus,
    name: orderNumberOf,
    id: (po) => po.id,
    actions: [
      workflow('submit', t('orders.btn.submit', 'Submit'), { from: ['draft'] }),
      workflow('approve', t('orders.btn.approve', 'Approve'), {
        from: ['pending'],
        bodyKey: 'comment',
        ask: { kind: 'prompt', title: t('orders.toast.approvePrompt', 'Approval note (optional)') },
      }),
      workflow('reject', t('orders.btn.reject', 'Reject'), {
        from: ['pending'],
        bodyKey: 'comment',
        danger: true,
        ask: { kind: 'prompt', title: t('orders.toast.rejectPrompt', 'Reject reason?'), required: true },
      }),
      workflow('send', t('orders.btn.send', 'Send'), { from: ['approved'] }),
      {
        key: 'receive',
        label: t('orders.btn.receive', 'Receive'),
        from: ['sent', 'partial'],
        open: handlers.receive,
      },
      workflow('close', t('orders.btn.close', 'Close'), { from: ['received'] }),
      {
        key: 'pay',
        label: t('orders.btn.pay', 'Pay'),
        when: (po) => po.poStatus !== 'draft' && po.poStatus !== 'cancelled',
        open: handlers.pay,
      },
      workflow('cancel', t('orders.btn.cancel', 'Cancel'), {
        when: (po) => po.poStatus !== 'closed' && po.poStatus !== 'cancelled',
        bodyKey: 'reason',
        danger: true,
        ask: { kind: 'prompt', title: t('orders.toast.cancelPrompt', 'Cancel reason? (optional)') },
      }),
      {
        key: 'detail',
        label: t('orders.btn.detail', 'Detail / Records'),
        icon: <ProfileOutlined />,
        open: handlers.detail,
      },
      {
        key: 'edit',
        label: t('orders.btn.edit', 'Edit'),
        from: ['draft', 'pending'],
        icon: <EditOutlined />,
        open: handlers.edit,
      },
      {
        key: 'share',
        label: t('orders.btn.share', 'Share'),
        icon: <ShareAltOutlined />,
        open: handlers.share,
      },
      batch(
        'batchApprove',
        t('orders.batchApprove', 'Batch approve'),
        (ids) => purchaseRequests.batchApprove(ids),
        {
          loading: t('orders.toast.batchApprovingLoading', 'Approving...'),
          success: t('orders.toast.batchApprovingSuccess', 'Approved'),
          failure: (msg) => t('orders.toast.batchApprovingFail', 'Approve failed: {{msg}}', { msg }),
        },
      ),
      batch(
        'batchReturn',
        t('orders.batchReturn', 'Batch return'),
        (ids, remark) => purchaseRequests.batchReturn(ids, remark ?? ''),
        {
          loading: t('orders.toast.batchReturnLoading', 'Returning...'),
          success: t('orders.toast.batchReturnSuccess', 'Returned'),
          failure: (msg) => t('orders.toast.batchReturnFail', 'Return failed: {{msg}}', { msg }),
        },
        { kind: 'prompt', title: t('orders.toast.batchReturnPrompt', 'Return reason (optional)') },
      ),
      batch('batchPay', t('orders.batchPay', 'Batch pay'), (ids) => purchaseRequests.batchPay(ids), {
        loading: t('orders.toast.batchPayLoading', 'Paying...'),
        success: t('orders.toast.batchPaySuccess', 'Paid'),
        failure: (msg) => t('orders.toast.batchPayFail', 'Pay failed: {{msg}}', { msg }),
      }),
    ],
  };
}
