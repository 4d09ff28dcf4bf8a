import type { ReactNode } from 'react';
import { Typography } from 'antd';
import { formatAmount, formatMoney, formatQuantity, type TableColumn } from '../../shell/blocks';
import type { ShipOperation } from '../requests';
import { formName, type DispatchText } from './dispatch';

export type ReportTab = 'detail' | 'sku' | 'country';

interface FeeRow {
  formId: string;
  formNo?: string;
  country?: string;
  boxNum?: number;
  transWeight?: number;
  singlePrice?: number;
  otherFee?: number;
  totalFee?: number;
  orderNum?: string;
}
interface SkuRow {
  sku: string;
  totalAmount?: number;
  totalFee?: number;
  avgUnitFee?: number;
}
interface CountryRow {
  key: string;
  count?: number;
  totalFee?: number;
  totalWeight?: number;
}
export type ReportRow = FeeRow | SkuRow | CountryRow;

export interface ReportDecl {
  op: ShipOperation;
  label: string;
  rows: (answer: unknown) => ReportRow[];
  columns: TableColumn<ReportRow>[];
  rowKey: (row: ReportRow, index: number) => string;
  summary?: (answer: unknown) => ReactNode;
}

const money = (v: number | undefined) => formatAmount(v ?? 0);
const list = <T,>(v: unknown): T[] => (Array.isArray(v) ? (v as T[]) : []);

/** The three report tabs: the call, the rows of the answer and the table. */
export function reportTabs(text: DispatchText): Record<ReportTab, ReportDecl> {
  return {
    detail: {
      op: 'dispatchFeeDetail',
      label: text('report.tab.detail', '运费明细'),
      rows: (a) => list<FeeRow>((a as { rows?: unknown })?.rows),
      rowKey: (r) => (r as FeeRow).formId,
      summary: (a) => {
        const s =
          (a as { summary?: { count?: number; totalFee?: number; totalWeight?: number } })?.summary ?? {};
        return (
          <Typography.Text data-testid="fee-summary">
            {`${text('report.summary', '汇总')}: ${s.count ?? 0}${text('report.forms', ' 单 · ')}${text('report.totalFee', '总费用')} ${money(s.totalFee)} · ${text('report.totalWeight', '总重量')} ${money(s.totalWeight)}`}
          </Typography.Text>
        );
      },
      columns: [
        { key: 'formNo', label: text('col.formNo', '单号'), render: (r) => formName(r as FeeRow) },
        { key: 'country', label: text('country', '国家'), render: (r) => (r as FeeRow).country || '-' },
        {
          key: 'boxNum',
          label: text('col.boxNum', '箱数'),
          align: 'right',
          render: (r) => (r as FeeRow).boxNum ?? 0,
        },
        {
          key: 'transWeight',
          label: text('weight', '重量'),
          align: 'right',
          render: (r) => money((r as FeeRow).transWeight),
        },
        {
          key: 'singlePrice',
          label: text('trans.singlePrice', '单价'),
          align: 'right',
          render: (r) => formatMoney((r as FeeRow).singlePrice ?? 0, 4),
        },
        {
          key: 'otherFee',
          label: text('report.other', '其他'),
          align: 'right',
          render: (r) => money((r as FeeRow).otherFee),
        },
        {
          key: 'totalFee',
          label: text('report.totalFee', '总费用'),
          align: 'right',
          render: (r) => <strong>{money((r as FeeRow).totalFee)}</strong>,
        },
        {
          key: 'orderNum',
          label: text('trans.orderNum', '物流单号'),
          render: (r) => (r as FeeRow).orderNum || '-',
        },
      ],
    },
    sku: {
      op: 'dispatchSkuFee',
      label: text('report.tab.sku', 'SKU 费用'),
      rows: (a) => list<SkuRow>((a as { summary?: unknown })?.summary),
      rowKey: (r) => (r as SkuRow).sku,
      columns: [
        { key: 'sku', label: 'SKU' },
        {
          key: 'totalAmount',
          label: text('amount', '数量'),
          align: 'right',
          render: (r) => formatQuantity((r as SkuRow).totalAmount ?? 0),
        },
        {
          key: 'totalFee',
          label: text('report.totalFee', '总费用'),
          align: 'right',
          render: (r) => money((r as SkuRow).totalFee),
        },
        {
          key: 'avgUnitFee',
          label: text('report.unitFee', '单位费用'),
          align: 'right',
          render: (r) => formatMoney((r as SkuRow).avgUnitFee ?? 0, 4),
        },
      ],
    },
    country: {
      op: 'dispatchSummary',
      label: text('report.tab.country', '按国家汇总'),
      rows: (a) => list<CountryRow>((a as { groups?: unknown })?.groups),
      rowKey: (r, i) => `${(r as CountryRow).key}-${i}`,
      columns: [
        { key: 'key', label: text('country', '国家'), render: (r) => (r as CountryRow).key || '-' },
        {
          key: 'count',
          label: text('report.count', '单数'),
          align: 'right',
          render: (r) => (r as CountryRow).count ?? 0,
        },
        {
          key: 'totalFee',
          label: text('report.totalFee', '总费用'),
          align: 'right',
          render: (r) => money((r as CountryRow).totalFee),
        },
        {
          key: 'totalWeight',
          label: text('report.totalWeight', '总重量'),
          align: 'right',
          render: (r) => money((r as CountryRow).totalWeight),
        },
      ],
    },
  };
}
