// The stock movement's status actions: one declaration per kind for the rows and the detail dialog.
import {
  sendRequest,
  type BlocksApi,
  type RequestSpec,
  type StatusAction,
  type StatusActions,
} from '../../shell/blocks';
import type { WarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { failureStatus } from './failures';
import { ORDER_KINDS, type OrderKind, type WarehouseOrder } from './orders';

export function movementActions(
  kind: OrderKind,
  text: WarehouseText,
  api: BlocksApi,
): StatusActions<WarehouseOrder> {
  const reviewed = ORDER_KINDS[kind].reviewed;
  const nameOf = (o: WarehouseOrder) => o.orderNo ?? o.id;
  const action = (
    key: string,
    label: string,
    from: readonly string[],
    request: (o: WarehouseOrder) => RequestSpec,
    extra: Partial<StatusAction<WarehouseOrder>> & { review?: boolean } = {},
  ): StatusAction<WarehouseOrder> => {
    const { review, ...rest } = extra;
    return {
      key,
      label,
      from,
      request: (o) => sendRequest(api, request(o)),
      success: review
        ? text('order.reviewSucceeded', 'Review action succeeded')
        : text('order.actionSucceeded', '{{action}} succeeded', { action: label }),
      failure: (e) =>
        review
          ? text('order.reviewFailed', 'Review action failed: {{status}}', { status: failureStatus(e) })
          : text('order.actionFailed', '{{action}} failed: {{status}}', {
              action: label,
              status: failureStatus(e),
            }),
      ...rest,
    };
  };
  const id = (o: WarehouseOrder) => ({ id: o.id });
  const complete = text('order.action.complete', 'Complete');
  const cancel = text('order.action.cancel', 'Cancel');
  return {
    status: (o) => (typeof o.status === 'string' ? o.status : ''),
    name: nameOf,
    actions: [
      action('submit', text('order.action.submit', 'Submit'), ['draft'], (o) =>
        warehouseRequest('orderTransition', id(o), { status: 'pending' }),
      ),
      action(
        'approve',
        text('order.action.approve', 'Approve'),
        ['pending'],
        (o) => warehouseRequest('orderTransition', id(o), { status: 'approved' }),
        { when: () => !reviewed },
      ),
      action(
        'examineApprove',
        text('order.examineApprove', 'Approve'),
        ['pending'],
        (o) => warehouseRequest('orderExamine', id(o), { approved: true }),
        { when: () => reviewed, review: true },
      ),
      action(
        'examineReject',
        text('order.examineReject', 'Reject'),
        ['pending'],
        (o) => warehouseRequest('orderExamine', id(o), { approved: false }),
        { when: () => reviewed, review: true, danger: true },
      ),
      action('complete', complete, ['approved'], (o) => warehouseRequest('orderComplete', id(o), {}), {
        primary: true,
        ask: (o) => ({
          kind: 'destructive',
          title: text('order.confirmCompleteTitle', '完成单据将更新库存'),
          message: text('order.confirmComplete', '确认完成单据 {{orderNo}}?', { orderNo: nameOf(o) }),
          detail: text('order.confirmCompleteDetail', '完成动作会真实修改库存账目,且不可撤销。'),
          confirmText: complete,
        }),
      }),
      action(
        'cancel',
        cancel,
        ['draft', 'pending', 'approved'],
        (o) => warehouseRequest('orderCancel', id(o), {}),
        {
          danger: true,
          ask: (o) => ({
            kind: 'danger',
            title: text('order.confirmCancelTitle', '取消单据?'),
            message: text('order.confirmCancel', 'Confirm cancel order {{no}}?', { no: nameOf(o) }),
            confirmText: cancel,
          }),
        },
      ),
    ],
  };
}
