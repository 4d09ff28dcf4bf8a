// Purchase change orders: a requested change to a purchase order, approved, then applied by the
// service to the order.
import { useMemo } from 'react';
import { Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { type FormValues } from '../../shell/blocks';
import { purchaseDocRequest } from '../requests';
import { DocumentPage, useKindAction, type DocumentKind } from './DocumentPage';
import { CHANGE_STATUSES, CHANGE_TYPES, shortId, valueOptions } from './kinds';
import { CHANGE_KINDS, changeCreate } from './model';
import { ValueChip } from './ValueChip';

export interface ChangeOrder {
  id: string;
  changeNo?: string;
  poNumber?: string;
  purchaseOrderId?: string;
  changeType?: string;
  beforeValue?: string;
  afterValue?: string;
  status?: string;
}

function useChangeKind(): DocumentKind<ChangeOrder> {
  const { t } = useTranslation('vezade-purchase');
  const action = useKindAction('change');
  return useMemo(() => {
    const no = (r: ChangeOrder) => r.changeNo ?? r.id;
    const apply = t('change.action.apply', 'Apply');
    return {
      name: 'purchase-changes',
      testId: 'changes',
      title: t('change.title', 'Purchase Change Orders'),
      // The service lists every change order; the status select filters what came.
      request: () => purchaseDocRequest('changeList'),
      searchIn: (r) => [r.changeNo, r.poNumber],
      keep: (r, filters) => !filters.status || r.status === filters.status,
      filters: [
        {
          key: 'search',
          kind: 'search',
          live: true,
          placeholder: t('change.searchPlaceholder', 'Search change no. / PO no.'),
        },
        {
          key: 'status',
          kind: 'select',
          placeholder: t('common.statusFilter', 'Status'),
          options: valueOptions(t, CHANGE_STATUSES),
        },
      ],
      columns: [
        {
          key: 'changeNo',
          label: t('change.col.changeNo', 'Change No.'),
          render: (r) => <Typography.Text code>{r.changeNo ?? shortId(r.id)}</Typography.Text>,
        },
        {
          key: 'po',
          label: t('change.col.po', 'PO'),
          render: (r) => r.poNumber || shortId(r.purchaseOrderId) || '-',
        },
        {
          key: 'changeType',
          label: t('change.col.changeType', 'Change Type'),
          render: (r) => <ValueChip t={t} list={CHANGE_TYPES} value={r.changeType} />,
        },
        { key: 'beforeValue', label: t('change.col.before', 'Before'), render: (r) => r.beforeValue || '-' },
        { key: 'afterValue', label: t('change.col.after', 'After'), render: (r) => r.afterValue || '-' },
        {
          key: 'status',
          label: t('change.col.status', 'Status'),
          render: (r) => <ValueChip t={t} list={CHANGE_STATUSES} value={r.status} />,
        },
      ],
      empty: t('change.empty', 'No change orders'),
      create: {
        button: t('change.newBtn', 'New Change Order'),
        title: t('change.modal.create', 'New Purchase Change Order'),
        submitText: t('actions.create', { ns: 'vezade-common', defaultValue: 'Create' }),
        initial: { changeType: 'quantity' },
        fields: [
          { key: 'poId', label: t('change.modal.poId', 'PO ID / Number'), required: true },
          {
            key: 'changeType',
            label: t('change.modal.changeType', 'Change Type'),
            kind: 'select',
            // Only the kinds the service can apply are offered.
            options: valueOptions(t, CHANGE_TYPES, Object.keys(CHANGE_KINDS)),
          },
          { key: 'beforeValue', label: t('change.modal.beforeValue', 'Before Value') },
          {
            key: 'afterValue',
            label: t('change.modal.afterValue', 'After Value'),
            hint: t(
              'change.modal.afterHint',
              'Name the SKU where the order has several lines, e.g. "VM-1001 120"',
            ),
          },
          { key: 'reason', label: t('change.modal.reason', 'Change Reason'), kind: 'textarea', full: true },
        ],
        validate: (values: FormValues) => {
          const c = changeCreate(values);
          return c.ok ? null : t(c.refusal.key, { defaultValue: c.refusal.text });
        },
        request: (values: FormValues) => {
          const c = changeCreate(values);
          return purchaseDocRequest('changeCreate', undefined, c.ok ? c.body : {});
        },
        created: t('change.created', 'Change order created'),
        failed: t('change.saveFailed', 'Save failed'),
      },
      actions: {
        status: (r) => r.status,
        name: no,
        actions: [
          action<ChangeOrder>({
            key: 'approve',
            label: t('change.action.approve', 'Approve'),
            from: ['pending'],
            primary: true,
            ask: { kind: 'prompt', title: t('change.approveComment', 'Approval comment (optional)') },
            send: (r, comment) =>
              purchaseDocRequest('changeAction', { id: r.id, action: 'approve' }, comment ? { comment } : {}),
          }),
          action<ChangeOrder>({
            key: 'reject',
            label: t('change.action.reject', 'Reject'),
            from: ['pending'],
            danger: true,
            ask: { kind: 'prompt', title: t('change.rejectReason', 'Reject reason?'), required: true },
            send: (r, comment) =>
              purchaseDocRequest('changeAction', { id: r.id, action: 'reject' }, { comment }),
          }),
          action<ChangeOrder>({
            key: 'apply',
            label: apply,
            from: ['approved'],
            primary: true,
            ask: (r) => ({
              kind: 'destructive',
              title: t('change.confirmApplyTitle', '应用变更将修改采购单'),
              message: t('change.confirmApply', {
                defaultValue: 'Confirm apply change {{no}}? It will write back to the PO',
                no: no(r),
              }),
              detail: t('change.confirmApplyDetail', '应用动作会真实修改采购单数据,且不可撤销。'),
              confirmText: t('change.apply', '应用'),
            }),
            send: (r) => purchaseDocRequest('changeAction', { id: r.id, action: 'apply' }),
          }),
        ],
      },
    };
  }, [t, action]);
}

export default function ChangesPage() {
  return <DocumentPage kind={useChangeKind()} />;
}
