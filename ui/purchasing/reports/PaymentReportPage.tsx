// Purchase payment report: the payments recorded against finance documents.
import { Tag } from 'antd';
import { useTranslation } from 'react-i18next';
import { formatAmount } from '../../shell/blocks';
import { purchaseDocRequest } from '../requests';
import { PAY_METHODS } from '../documents/kinds';
import { ReportPage, useReportFilters, type ReportDecl } from './ReportPage';
import { cell, day, figures, sum } from './model';

interface PaymentRow {
  id: string;
  paymentNo?: string;
  financeFormNo?: string;
  poNumber?: string;
  supplierName?: string;
  amount?: number;
  currency?: string;
  method?: string;
  reference?: string;
  paidAt?: string;
}

const show = (v: unknown) => (v === undefined || v === null || v === '' ? '-' : String(v));

export default function PaymentReportPage() {
  const { t } = useTranslation('vezade-purchase');
  const f = useReportFilters();
  const methodLabel = (m: string) =>
    PAY_METHODS.values.some(([v]) => v === m) ? t(`reportPayment.method.${m}`, { defaultValue: m }) : m;
  const col = (key: string, text: string) => t(`reportPayment.col.${key}`, text);
  const decl: ReportDecl<PaymentRow> = {
    name: 'purchase-report-payment',
    testId: 'report-payment',
    title: t('reportPayment.title', 'Purchase Payment Report'),
    request: (filters) => purchaseDocRequest('reportPayment', undefined, filters),
    filters: [
      f.dateFrom,
      f.dateTo,
      f.supplier,
      f.select(
        'method',
        t('reportPayment.payMethod', 'Payment Method'),
        PAY_METHODS.values.map(([value, label]) => ({
          value,
          label: t(`reportPayment.method.${value}`, label),
        })),
      ),
    ],
    columns: [
      {
        key: 'paymentNo',
        label: col('paymentNo', 'Payment No.'),
        render: (r) => r.paymentNo || String(r.id ?? '').slice(0, 8),
      },
      {
        key: 'financeFormNo',
        label: col('financeForm', 'Finance Document'),
        render: (r) => show(r.financeFormNo),
      },
      { key: 'poNumber', label: col('po', 'PO'), render: (r) => show(r.poNumber) },
      { key: 'supplierName', label: col('supplier', 'Supplier'), render: (r) => show(r.supplierName) },
      {
        key: 'amount',
        label: col('amount', 'Amount'),
        align: 'right',
        render: (r) => (r.amount == null ? '-' : `${r.amount} ${r.currency ?? ''}`.trim()),
      },
      {
        key: 'method',
        label: col('method', 'Payment Method'),
        render: (r) => (r.method ? <Tag>{methodLabel(r.method)}</Tag> : '-'),
      },
      { key: 'reference', label: col('reference', 'Reference'), render: (r) => show(r.reference) },
      { key: 'paidAt', label: col('paidAt', 'Payment Date'), render: (r) => day(r.paidAt) || '-' },
    ],
    empty: t('reportPayment.empty', 'No payment records'),
    summary: (rows, answer) => {
      const s = figures(answer, rows, 'summary', (rs) => ({
        totalRows: rs.length,
        totalAmount: sum(rs, (r) => r.amount),
      }));
      return (
        <>
          <Tag>
            {t('reportPayment.summary.rows', { defaultValue: 'Payments: {{count}}', count: s.totalRows })}
          </Tag>
          <Tag>
            {t('reportPayment.summary.totalAmount', {
              defaultValue: 'Total amount: {{amount}}',
              amount: formatAmount(s.totalAmount),
            })}
          </Tag>
        </>
      );
    },
    csv: {
      prefix: '采购付款报表',
      header: [
        col('paymentNo', 'Payment No.'),
        col('financeForm', 'Finance Document'),
        col('po', 'PO'),
        col('supplier', 'Supplier'),
        col('amount', 'Amount'),
        'Currency',
        col('method', 'Payment Method'),
        col('reference', 'Reference'),
        col('paidAt', 'Payment Date'),
      ],
      row: (r) => [
        cell(r.paymentNo),
        cell(r.financeFormNo),
        cell(r.poNumber),
        cell(r.supplierName),
        cell(r.amount),
        cell(r.currency),
        r.method ? methodLabel(r.method) : '',
        cell(r.reference),
        day(r.paidAt),
      ],
    },
  };
  return <ReportPage decl={decl} />;
}
