// Consumable purchase orders: packing material and other consumables bought from a supplier.
import { useMemo } from 'react';
import { Typography } from 'antd';
import { StopOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import {
  CurrencyPicker,
  DocumentLineEditor,
  RemotePicker,
  SupplierPicker,
  formatAmount,
  formatDate,
  formatQuantity,
  withLineKey,
  type FormValues,
  type PickerRecord,
} from '../../shell/blocks';
import { purchaseDocOperations, purchaseDocRequest } from '../requests';
import { DocumentPage, useKindAction, type DocumentKind } from './DocumentPage';
import { CONSUMABLE_STATUSES, shortId, valueOptions } from './kinds';
import { consumableCreate, emptyConsumableLine, type ConsumableLine } from './model';
import { ValueChip } from './ValueChip';

export interface ConsumableOrder {
  id: string;
  orderNo?: string;
  supplierName?: string;
  itemCount?: number;
  totalAmount?: number;
  currency?: string;
  status?: string;
  expectedDate?: string;
}

interface Consumable extends PickerRecord {
  consumableCode?: string;
  consumableName?: string;
}

function useConsumableKind(): DocumentKind<ConsumableOrder> {
  const { t } = useTranslation('vezade-purchase');
  const action = useKindAction('consumablePurchase');
  return useMemo(() => {
    const no = (r: ConsumableOrder) => r.orderNo ?? r.id;
    const lines = (values: FormValues, set: (key: string, value: unknown) => void) => (
      <DocumentLineEditor<ConsumableLine>
        sectionTitle={t('consumablePurchase.modal.items', 'Consumable Items')}
        tableLabel={t('consumablePurchase.modal.items', 'Consumable Items')}
        addLabel={t('common.addLine', 'Add')}
        lineTestId="consumable-line"
        minLines={1}
        lines={values.items as ConsumableLine[]}
        onLinesChange={(next) => set('items', next)}
        newLine={emptyConsumableLine}
        columns={[
          {
            key: 'consumableId',
            label: t('consumablePurchase.modal.consumable', 'Consumable'),
            width: 260,
            render: ({ line, update }) => (
              <RemotePicker<Consumable>
                label={false}
                path={purchaseDocOperations.consumables.path}
                placeholder={t('consumablePurchase.modal.consumablePlaceholder', 'Select consumable')}
                getLabel={(c) => `${c.consumableCode ?? ''} — ${c.consumableName ?? ''}`}
                value={line.consumableId}
                onChange={(id) => update({ consumableId: id ?? '' })}
              />
            ),
          },
          {
            key: 'quantity',
            label: t('consumablePurchase.modal.quantity', 'Quantity'),
            kind: 'number',
            width: 110,
          },
          {
            key: 'unitPrice',
            label: t('consumablePurchase.modal.unitPrice', 'Unit Price'),
            kind: 'number',
            width: 110,
          },
          { key: 'remark', label: t('consumablePurchase.modal.remark', 'Remark'), kind: 'text' },
        ]}
      />
    );
    const cancel = t('consumablePurchase.action.cancel', 'Cancel');
    return {
      name: 'purchase-consumable-orders',
      testId: 'consumable',
      title: t('consumablePurchase.title', 'Consumable Purchase'),
      request: (filters) => purchaseDocRequest('consumableList', undefined, filters),
      searchIn: (r) => [r.orderNo, r.supplierName],
      filters: [
        {
          key: 'search',
          kind: 'search',
          live: true,
          placeholder: t('consumablePurchase.searchPlaceholder', 'Search order no. / supplier'),
        },
        {
          key: 'status',
          kind: 'select',
          placeholder: t('common.statusFilter', 'Status'),
          options: valueOptions(t, CONSUMABLE_STATUSES),
        },
      ],
      columns: [
        {
          key: 'orderNo',
          label: t('consumablePurchase.col.orderNo', 'Order No.'),
          render: (r) => <Typography.Text code>{r.orderNo ?? shortId(r.id)}</Typography.Text>,
        },
        {
          key: 'supplierName',
          label: t('consumablePurchase.col.supplier', 'Supplier'),
          render: (r) => r.supplierName || '-',
        },
        {
          key: 'itemCount',
          label: t('consumablePurchase.col.itemCount', 'Consumable Items'),
          align: 'right',
          render: (r) => formatQuantity(r.itemCount ?? 0),
        },
        {
          key: 'totalAmount',
          label: t('consumablePurchase.col.amount', 'Amount'),
          align: 'right',
          render: (r) => `${formatAmount(r.totalAmount ?? 0)} ${r.currency ?? ''}`.trim(),
        },
        {
          key: 'status',
          label: t('consumablePurchase.col.status', 'Status'),
          render: (r) => <ValueChip t={t} list={CONSUMABLE_STATUSES} value={r.status} />,
        },
        {
          key: 'expectedDate',
          label: t('consumablePurchase.col.expectedDate', 'Expected Date'),
          render: (r) => formatDate(r.expectedDate, { missing: '-' }),
        },
      ],
      empty: t('consumablePurchase.empty', 'No consumable purchase orders'),
      create: {
        button: t('consumablePurchase.newBtn', 'New Consumable PO'),
        title: t('consumablePurchase.modal.create', 'New Consumable PO'),
        submitText: t('actions.create', { ns: 'vezade-common', defaultValue: 'Create' }),
        width: 900,
        initial: { currency: 'CNY', items: [withLineKey(emptyConsumableLine())] },
        fields: [
          {
            key: 'supplierId',
            label: t('consumablePurchase.col.supplier', 'Supplier'),
            kind: 'custom',
            required: true,
            render: ({ value, onChange, id }) => (
              <SupplierPicker
                id={id}
                label={false}
                value={value as string}
                onChange={(id) => onChange(id ?? '')}
              />
            ),
          },
          {
            key: 'currency',
            label: t('finance.modal.currency', 'Currency'),
            kind: 'custom',
            render: ({ value, onChange, id }) => (
              <CurrencyPicker
                id={id}
                label={false}
                value={value as string}
                onChange={(code) => onChange(code ?? '')}
              />
            ),
          },
          {
            key: 'expectedDate',
            label: t('consumablePurchase.modal.expectedDate', 'Expected Date'),
            kind: 'date',
          },
          { key: 'remark', label: t('consumablePurchase.modal.remark', 'Remark') },
        ],
        lines,
        validate: (values: FormValues) => {
          const c = consumableCreate(values);
          return c.ok ? null : t(c.refusal.key, { defaultValue: c.refusal.text });
        },
        request: (values: FormValues) => {
          const c = consumableCreate(values);
          return purchaseDocRequest('consumableCreate', undefined, c.ok ? c.body : {});
        },
        created: t('consumablePurchase.created', 'Consumable purchase order created'),
        failed: t('consumablePurchase.saveFailed', 'Save failed'),
      },
      actions: {
        status: (r) => r.status,
        name: no,
        actions: [
          action<ConsumableOrder>({
            key: 'order',
            label: t('consumablePurchase.action.order', 'Order'),
            from: ['draft'],
            primary: true,
            send: (r) => purchaseDocRequest('consumableAction', { id: r.id, action: 'order' }),
          }),
          action<ConsumableOrder>({
            key: 'receive',
            label: t('consumablePurchase.action.receive', 'Receive'),
            from: ['ordered'],
            primary: true,
            ask: (r) => ({
              kind: 'destructive',
              title: t('consumablePurchase.confirmReceiveTitle', '确认收货?'),
              message: t('consumablePurchase.confirmReceive', {
                defaultValue: 'Confirm receive all items of {{no}}?',
                no: no(r),
              }),
              detail: t('consumablePurchase.confirmReceiveDetail', '收货后该耗材采购单状态不可回退。'),
              confirmText: t('actions.complete', { ns: 'vezade-common', defaultValue: 'Complete' }),
            }),
            send: (r) => purchaseDocRequest('consumableAction', { id: r.id, action: 'receive' }),
          }),
          action<ConsumableOrder>({
            key: 'cancel',
            label: cancel,
            icon: <StopOutlined />,
            danger: true,
            when: (r) => r.status !== 'received' && r.status !== 'cancelled',
            ask: (r) => [
              {
                kind: 'confirm',
                title: t('consumablePurchase.confirmCancelTitle', '取消耗材采购单?'),
                message: t('consumablePurchase.confirmCancel', {
                  defaultValue: 'Confirm cancel {{no}}?',
                  no: no(r),
                }),
                confirmText: t('actions.cancel', { ns: 'vezade-common', defaultValue: 'Cancel' }),
              },
              { kind: 'prompt', title: t('consumablePurchase.cancelReason', 'Cancel reason (optional)') },
            ],
            send: (r, reason) =>
              purchaseDocRequest(
                'consumableAction',
                { id: r.id, action: 'cancel' },
                reason ? { reason } : {},
              ),
          }),
        ],
      },
    };
  }, [t, action]);
}

export default function ConsumablePage() {
  return <DocumentPage kind={useConsumableKind()} />;
}
