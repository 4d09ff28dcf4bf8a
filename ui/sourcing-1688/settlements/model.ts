// 1688 settlement statements: the figures the pages derive, the batch pay-date text and the CSV export.
import { toCsv } from '../../shell/blocks';

export interface Settlement {
  id: string;
  alibabaAccount?: string;
  postDate?: string | null;
  amount?: number;
  quantity?: number;
  payAmount?: number;
  payReturnAmount?: number;
  returnAmount?: number;
  payDate?: string | null;
  remark?: string;
}

export interface SettlementOrder {
  id: string;
  orderId?: string;
  name?: string;
  payAmount?: number;
  payTime?: string;
  payType?: string;
}
export interface SettlementOrderReturn {
  id: string;
  orderId?: string;
  name?: string;
  returnAmount?: number;
  returnTime?: string;
  returnType?: string;
  returnTo?: string;
}
export interface SettlementPay {
  id: string;
  payTime?: string;
  payMethod?: string;
  payType?: string;
  amount?: number;
  voucherNo?: string;
  remark?: string;
}
export interface SettlementPayReturn {
  id: string;
  returnTime?: string;
  returnType?: string;
  number?: string;
  amount?: number;
}

export interface SettlementDetail {
  settlement: Settlement;
  orders: SettlementOrder[];
  orderReturns: SettlementOrderReturn[];
  pays: SettlementPay[];
  payReturns: SettlementPayReturn[];
}

const n = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** Paid = payments less refunded payments; unpaid never below 0. */
export function paidOf(s: Settlement): number {
  return n(s.payAmount) - n(s.payReturnAmount);
}
export function unpaidOf(s: Settlement): number {
  return Math.max(0, n(s.amount) - paidOf(s));
}

export interface PayDateRow {
  orderId: string;
  payDate: string;
}

/** Lines of "orderId,date" or "orderId<TAB>date" (as pasted from a sheet); incomplete lines are dropped. */
export function parsePayDateLines(text: string): PayDateRow[] {
  const rows: PayDateRow[] = [];
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (!line) continue;
    const [orderId = '', payDate = ''] = line.split(/[,\t]/).map((part) => part.trim());
    if (orderId && payDate) rows.push({ orderId, payDate });
  }
  return rows;
}

export interface SettlementExport {
  headers?: string[];
  rows?: Record<string, unknown>[];
  filename?: string;
}

const EXPORT_FIELDS = ['account', 'postDate', 'amount', 'payAmount', 'returnAmount', 'payDate', 'remark'];

/** The export as CSV text: every cell quoted, the header row too. */
export function settlementCsv(answer: SettlementExport): string {
  const rows = (answer.rows ?? []).map((row) =>
    EXPORT_FIELDS.map((key) => (row[key] == null ? '' : String(row[key]))),
  );
  return toCsv(answer.headers ?? [], rows);
}

/** The answer's file name as .csv; without one a dated name (local date). */
export function settlementCsvName(answer: SettlementExport, now = new Date()): string {
  const name = (answer.filename ?? '').trim();
  if (name) return name.replace(/\.xlsx$/i, '.csv').replace(/(\.csv)?$/i, '.csv');
  const pad = (v: number) => String(v).padStart(2, '0');
  return `1688-settlements-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}.csv`;
}
