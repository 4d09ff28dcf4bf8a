// Purchase finance documents: supplier invoices, credit and debit notes, and the payments recorded
// against them.
import { useMemo } from 'react';
import { Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import {
  CurrencyPicker,
  SupplierPicker,
  formatAmount,
  formatDate,
  toast,
  useBlocksApi,
  type FormValues,
} from '../../shell/blocks';
import { purchaseDocRequest } from '../requests';
import { DocumentPage, sendWrite, type DocumentKind } from './DocumentPage';
import { FINANCE_TYPES, PAY_METHODS, PAY_STATUSES, shortId, valueOptions } from './kinds';
import { financeCreate, paymentBody, type Refusal } from './model';
import { ValueChip } from './ValueChip';

export interface FinanceDocument {
  id: string;
  formNo?: string;
  formType?: string;
  supplierName?: string;
  poNumber?: string;
  amount?: number;
  currency?: string;
  paidAmount?: number;
  paymentStatus?: string;
  dueDate?: string;
}

function useFinanceKind(): DocumentKind<FinanceDocument> {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  return useMemo(() => {
    const say = (r: Refusal) => t(r.key, { defaultValue: r.text });
    return {
      name: 'purchase-fin-forms',
      testId: 'finance',
      title: t('finance.title', 'Purchase Finance Documents'),
      request: (filters) => purchaseDocRequest('financeList', undefined, filters),
      searchIn: (r) => [r.formNo, r.poNumber, r.supplierName],
      filters: [
        {
          key: 'search',
          kind: 'search',
          live: true,
          placeholder: t('finance.searchPlaceholder', 'Search document no. / PO / supplier'),
        },
        {
          key: 'formType',
          kind: 'select',
          placeholder: t('finance.typePlaceholder', 'Document Type'),
          options: valueOptions(t, FINANCE_TYPES),
        },
      ],
      columns: [
        {
          key: 'formNo',
          label: t('finance.col.formNo', 'Document No.'),
          render: (r) => <Typography.Text code>{r.formNo ?? shortId(r.id)}</Typography.Text>,
        },
        {
          key: 'formType',
          label: t('finance.col.type', 'Type'),
          render: (r) => <ValueChip t={t} list={FINANCE_TYPES} value={r.formType} />,
        },
        {
          key: 'supplierName',
          label: t('finance.col.supplier', 'Supplier'),
          render: (r) => r.supplierName || '-',
        },
        { key: 'poNumber', label: t('finance.col.po', 'PO'), render: (r) => r.poNumber || '-' },
        {
          key: 'amount',
          label: t('finance.col.amount', 'Amount'),
          align: 'right',
          render: (r) => `${formatAmount(r.amount, { missing: '-' })} ${r.currency ?? ''}`.trim(),
        },
        {
          key: 'paidAmount',
          label: t('finance.col.paid', 'Paid'),
          align: 'right',
          render: (r) => formatAmount(r.paidAmount ?? 0),
        },
        {
          key: 'paymentStatus',
          label: t('finance.col.payStatus', 'Payment Status'),
          render: (r) => <ValueChip t={t} list={PAY_STATUSES} value={r.paymentStatus} />,
        },
        {
          key: 'dueDate',
          label: t('finance.col.dueDate', 'Due Date'),
          render: (r) => formatDate(r.dueDate, { missing: '-' }),
        },
      ],
      empty: t('finance.empty', 'No finance documents'),
      create: {
        button: t('finance.newBtn', 'New Document'),
        title: t('finance.modal.create', 'New Purchase Finance Document'),
        submitText: t('actions.create', { ns: 'vezade-common', defaultValue: 'Create' }),
        initial: { formType: 'invoice', currency: 'CNY' },
        fields: [
          {
            key: 'formType',
            label: t('finance.modal.formType', 'Document Type'),
            kind: 'select',
            options: valueOptions(t, FINANCE_TYPES),
          },
          {
            key: 'supplierId',
            label: t('finance.col.supplier', 'Supplier'),
            kind: 'custom',
            render: ({ value, onChange, id }) => (
              <SupplierPicker
                id={id}
                label={false}
                value={value as string}
                onChange={(id) => onChange(id ?? '')}
              />
            ),
          },
          { key: 'poId', label: t('finance.modal.poId', 'Linked PO ID / Number') },
          { key: 'amount', label: t('finance.modal.amount', 'Amount'), kind: 'number', required: true },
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
          { key: 'invoiceDate', label: t('finance.modal.invoiceDate', 'Invoice Date'), kind: 'date' },
          { key: 'dueDate', label: t('finance.modal.dueDate', 'Due Date'), kind: 'date' },
          { key: 'remark', label: t('finance.modal.remark', 'Remark'), kind: 'textarea', full: true },
        ],
        validate: (values: FormValues) => {
          const c = financeCreate(values);
          return c.ok ? null : say(c.refusal);
        },
        request: (values: FormValues) => {
          const c = financeCreate(values);
          return purchaseDocRequest('financeCreate', undefined, c.ok ? c.body : {});
        },
        created: t('finance.created', 'Finance document created'),
        failed: t('finance.saveFailed', 'Save failed'),
      },
      forms: [
        {
          key: 'pay',
          label: t('finance.recordPayBtn', 'Record Payment'),
          disabled: (r) => r.paymentStatus === 'paid',
          title: (r) =>
            t('finance.modal.payTitle', { defaultValue: 'Record Payment — {{no}}', no: r.formNo ?? '' }),
          intro: (r) => (
            <Typography.Text>
              {t('finance.modal.paySummary', {
                defaultValue: 'Document amount {{amount}} {{currency}} · Paid {{paid}}',
                amount: formatAmount(r.amount, { missing: '-' }),
                currency: r.currency ?? '',
                paid: formatAmount(r.paidAmount ?? 0),
              })}
            </Typography.Text>
          ),
          fields: [
            {
              key: 'payAmount',
              label: t('finance.modal.payAmount', 'Payment Amount'),
              kind: 'number',
              required: true,
            },
            {
              key: 'payMethod',
              label: t('finance.modal.payMethod', 'Payment Method'),
              kind: 'select',
              options: valueOptions(t, PAY_METHODS),
            },
            { key: 'paidAt', label: t('finance.modal.paidAt', 'Payment Date'), kind: 'date' },
            { key: 'reference', label: t('finance.modal.reference', 'Transaction Reference') },
            { key: 'remark', label: t('finance.modal.remark', 'Remark'), kind: 'textarea', full: true },
          ],
          initial: () => ({ payMethod: 'bank_transfer' }),
          validate: (values) => {
            const c = paymentBody(values);
            return c.ok ? null : say(c.refusal);
          },
          submitText: t('finance.modal.confirmPay', 'Confirm Payment'),
          success: t('finance.paid', 'Payment recorded'),
          submit: async (r, values) => {
            const c = paymentBody(values);
            if (!c.ok) {
              toast.error(say(c.refusal));
              throw new Error(c.refusal.text);
            }
            await sendWrite(
              api,
              purchaseDocRequest('financePay', { id: r.id }, c.body),
              t('finance.payFailed', 'Failed to record payment'),
            );
          },
        },
      ],
      actions: { status: (r) => r.paymentStatus, name: (r) => r.formNo ?? r.id, actions: [] },
    };
  }, [t, api]);
}

export default function FinancePage() {
  return <DocumentPage kind={useFinanceKind()} />;
}
