// Preprocess orders: quality checks, labelling and the like before goods are used.
import { useMemo } from 'react';
import { Typography } from 'antd';
import { StopOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import {
  ProductPicker,
  WarehousePicker,
  formatQuantity,
  toast,
  useBlocksApi,
  type FormValues,
} from '../../shell/blocks';
import { purchaseDocRequest } from '../requests';
import { DocumentPage, sendWrite, useKindAction, type DocumentKind } from './DocumentPage';
import { PREPROCESS_STATUSES, PREPROCESS_TYPES, valueOptions, shortId } from './kinds';
import { preprocessCreate, preprocessResult, type Refusal } from './model';
import { ValueChip } from './ValueChip';

export interface PreprocessOrder {
  id: string;
  formNo?: string;
  preprocessType?: string;
  skuCode?: string;
  warehouseName?: string;
  quantity?: number;
  passedQuantity?: number;
  status?: string;
}

const P = 'preprocess';

function usePreprocessKind(): DocumentKind<PreprocessOrder> {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const action = useKindAction(P);
  return useMemo(() => {
    const say = (r: Refusal) => t(r.key, { defaultValue: r.text, ...r.vars });
    const checked = <B,>(c: { ok: true; body: B } | { ok: false; refusal: Refusal }) =>
      c.ok ? null : say(c.refusal);
    const no = (r: PreprocessOrder) => r.formNo ?? r.id;
    const cancel = t('preprocess.action.cancel', 'Cancel');
    return {
      name: 'purchase-preprocess',
      testId: 'preprocess',
      title: t('preprocess.title', 'Preprocess Orders'),
      request: (filters) => purchaseDocRequest('preprocessList', undefined, filters),
      searchIn: (r) => [r.formNo, r.skuCode],
      filters: [
        {
          key: 'search',
          kind: 'search',
          live: true,
          placeholder: t('preprocess.searchPlaceholder', 'Search order no. / SKU'),
        },
        {
          key: 'preprocessType',
          kind: 'select',
          placeholder: t('preprocess.typePlaceholder', 'Process Type'),
          options: valueOptions(t, PREPROCESS_TYPES),
        },
        {
          key: 'status',
          kind: 'select',
          placeholder: t('preprocess.statusPlaceholder', 'Status'),
          options: valueOptions(t, PREPROCESS_STATUSES),
        },
      ],
      columns: [
        {
          key: 'formNo',
          label: t('preprocess.col.formNo', 'Order No.'),
          render: (r) => <Typography.Text code>{r.formNo ?? shortId(r.id)}</Typography.Text>,
        },
        {
          key: 'preprocessType',
          label: t('preprocess.col.type', 'Type'),
          render: (r) => <ValueChip t={t} list={PREPROCESS_TYPES} value={r.preprocessType} />,
        },
        { key: 'skuCode', label: t('preprocess.col.sku', 'SKU'), render: (r) => r.skuCode || '-' },
        {
          key: 'warehouseName',
          label: t('preprocess.col.warehouse', 'Warehouse'),
          render: (r) => r.warehouseName || '-',
        },
        {
          key: 'quantity',
          label: t('preprocess.col.quantity', 'Quantity'),
          align: 'right',
          render: (r) => formatQuantity(r.quantity ?? 0),
        },
        {
          key: 'passedQuantity',
          label: t('preprocess.col.passedQty', 'Passed Qty'),
          align: 'right',
          render: (r) => formatQuantity(r.passedQuantity, { missing: '-' }),
        },
        {
          key: 'status',
          label: t('preprocess.col.status', 'Status'),
          render: (r) => <ValueChip t={t} list={PREPROCESS_STATUSES} value={r.status} />,
        },
      ],
      empty: t('preprocess.empty', 'No preprocess orders'),
      create: {
        button: t('preprocess.newBtn', 'New Preprocess Order'),
        title: t('preprocess.modal.create', 'New Preprocess Order'),
        submitText: t('actions.create', { ns: 'vezade-common', defaultValue: 'Create' }),
        initial: { preprocessType: 'qc', quantity: '1' },
        fields: [
          {
            key: 'preprocessType',
            label: t('preprocess.modal.preprocessType', 'Preprocess Type'),
            kind: 'select',
            options: valueOptions(t, PREPROCESS_TYPES),
          },
          {
            key: 'skuId',
            label: t('preprocess.col.sku', 'SKU'),
            kind: 'custom',
            required: true,
            render: ({ value, onChange, id }) => (
              <ProductPicker
                id={id}
                label={false}
                value={value as string}
                onChange={(id) => onChange(id ?? '')}
              />
            ),
          },
          {
            key: 'warehouseId',
            label: t('preprocess.col.warehouse', 'Warehouse'),
            kind: 'custom',
            required: true,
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
            key: 'quantity',
            label: t('preprocess.modal.quantity', 'Quantity'),
            kind: 'number',
            required: true,
          },
          { key: 'remark', label: t('preprocess.modal.remark', 'Remark'), kind: 'textarea', full: true },
        ],
        validate: (values: FormValues) => checked(preprocessCreate(values)),
        request: (values: FormValues) => {
          const c = preprocessCreate(values);
          return purchaseDocRequest('preprocessCreate', undefined, c.ok ? c.body : {});
        },
        created: t('preprocess.created', 'Preprocess order created'),
        failed: t('preprocess.saveFailed', 'Save failed'),
      },
      forms: [
        {
          key: 'complete',
          label: t('preprocess.action.complete', 'Complete'),
          from: ['in_progress'],
          primary: true,
          title: (r) =>
            t('preprocess.modal.completeTitle', {
              defaultValue: 'Complete Preprocess Order — {{no}}',
              no: r.formNo ?? '',
            }),
          intro: (r) => (
            <Typography.Text>
              {t('preprocess.modal.processedQty', {
                defaultValue: 'Processed quantity {{qty}}',
                qty: r.quantity ?? 0,
              })}
            </Typography.Text>
          ),
          fields: [
            { key: 'passedQty', label: t('preprocess.modal.passedQty', 'Passed Quantity'), kind: 'number' },
            {
              key: 'resultRemark',
              label: t('preprocess.modal.resultRemark', 'Result Remark'),
              kind: 'textarea',
              full: true,
            },
          ],
          initial: (r) => ({ passedQty: r.quantity == null ? '' : String(r.quantity) }),
          validate: (values, r) => checked(preprocessResult(r.quantity, values)),
          submitText: t('preprocess.modal.confirmComplete', 'Confirm Complete'),
          success: t('preprocess.completed', 'Preprocess order completed'),
          submit: async (r, values) => {
            const result = preprocessResult(r.quantity, values);
            if (!result.ok) {
              toast.error(say(result.refusal));
              throw new Error(result.refusal.text);
            }
            const failed = t('preprocess.completeFailed', 'Complete failed');
            await sendWrite(
              api,
              purchaseDocRequest('preprocessAction', { id: r.id, action: 'result' }, result.body),
              failed,
            );
            await sendWrite(
              api,
              purchaseDocRequest('preprocessAction', { id: r.id, action: 'complete' }),
              failed,
            );
          },
        },
      ],
      actions: {
        status: (r) => r.status,
        name: no,
        actions: [
          action<PreprocessOrder>({
            key: 'start',
            label: t('preprocess.action.start', 'Start'),
            from: ['pending'],
            send: (r) => purchaseDocRequest('preprocessAction', { id: r.id, action: 'start' }),
          }),
          action<PreprocessOrder>({
            key: 'cancel',
            label: cancel,
            icon: <StopOutlined />,
            danger: true,
            when: (r) => r.status !== 'completed' && r.status !== 'cancelled',
            ask: (r) => [
              {
                kind: 'confirm',
                title: t('preprocess.confirmCancelTitle', '取消加工单?'),
                message: t('preprocess.confirmCancel', {
                  defaultValue: 'Confirm cancel preprocess order {{no}}?',
                  no: no(r),
                }),
                confirmText: t('actions.cancel', { ns: 'vezade-common', defaultValue: 'Cancel' }),
              },
              { kind: 'prompt', title: t('preprocess.cancelReason', 'Cancel reason (optional)') },
            ],
            send: (r, reason) =>
              purchaseDocRequest(
                'preprocessAction',
                { id: r.id, action: 'cancel' },
                reason ? { reason } : {},
              ),
          }),
        ],
      },
    };
  }, [t, api, action]);
}

export default function PreprocessPage() {
  return <DocumentPage kind={usePreprocessKind()} />;
}
