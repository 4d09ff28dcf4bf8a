import { CheckOutlined, CloseOutlined } from '@ant-design/icons';
import { sendRequest, type BlocksApi, type StatusActions } from '../../shell/blocks';
import { shipRequest } from '../requests';
import { auditOf, formName, type DispatchForm, type DispatchText } from './dispatch';

/** Approve and reject, offered for submitted forms only, without a question. */
export function reviewActions(
  text: DispatchText,
  api: BlocksApi,
  labels: { approve: string; approved: string; icons: boolean },
): StatusActions<DispatchForm> {
  const examine = (form: DispatchForm, decision: 'approve' | 'reject') =>
    sendRequest(api, shipRequest('dispatchExamine', { id: form.id }, { decision }));
  return {
    status: (f) => String(auditOf(f)),
    name: formName,
    actions: [
      {
        key: 'approve',
        label: labels.approve,
        from: ['1'],
        icon: labels.icons ? <CheckOutlined /> : undefined,
        primary: true,
        request: (f) => examine(f, 'approve'),
        success: labels.approved,
      },
      {
        key: 'reject',
        label: text('reject', '驳回'),
        from: ['1'],
        icon: labels.icons ? <CloseOutlined /> : undefined,
        danger: true,
        request: (f) => examine(f, 'reject'),
        success: text('rejected', '已驳回'),
      },
    ],
  };
}
