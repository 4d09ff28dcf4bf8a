// Rules of the payment workbench and the freight allocation: reading typed amounts, the line and
// audit statuses, and the lines sent for a freight split.
import type { ChipTone } from '../../shell/blocks';
import { formatAmount } from '../../shell/blocks';
import type { FreightLine } from '../requests';
import type { PurchaseOrder, PurchaseOrderLine } from '../types';

export interface PaymentRecord {
  id: string;
  projectKind?: string;
  amount?: number;
  auditStatus?: number;
  remark?: string;
  auditRemark?: string;
}

/** A typed number; 0 when it does not parse. */
export const decimalOf = (text: string): number => {
  const n = parseFloat(text);
  return Number.isFinite(n) ? n : 0;
};

export type AmountsCheck = { costAmount: number; shipAmount: number } | { error: 'negative' | 'fillAmount' };

/** Amounts of a request or a direct payment: none below 0, at least one above 0. */
export function paymentAmounts(cost: string, ship: string): AmountsCheck {
  const costAmount = decimalOf(cost);
  const shipAmount = decimalOf(ship);
  if (costAmount < 0 || shipAmount < 0) return { error: 'negative' };
  if (costAmount <= 0 && shipAmount <= 0) return { error: 'fillAmount' };
  return { costAmount, shipAmount };
}

/** The lines of a freight split, in line order; a weight only when it parses and is not 0. */
export function freightLines(
  lines: readonly PurchaseOrderLine[],
  weights: Record<string, string>,
): FreightLine[] {
  return lines.map((line) => {
    const id = line.id ?? '';
    const weight = parseFloat(weights[id] ?? '');
    return Number.isFinite(weight) && weight !== 0 ? { poItemId: id, weight } : { poItemId: id };
  });
}

export const PAY_STATUS_TONES: Record<string, ChipTone> = {
  0: 'neutral',
  1: 'success',
  2: 'neutral',
  3: 'warning',
};
export const PAY_STATUS_DEFAULTS: Record<string, string> = {
  0: 'Unpaid',
  1: 'Paid',
  2: 'Partial',
  3: 'Pending review',
};
export const payStatusOf = (line: PurchaseOrderLine): string => String(line.paystatus ?? 0);

/** 1 approved, 3 rejected, anything else waits for review. */
export const auditOf = (p: PaymentRecord): 'approved' | 'rejected' | 'pending' =>
  p.auditStatus === 1 ? 'approved' : p.auditStatus === 3 ? 'rejected' : 'pending';
export const AUDIT_TONES: Record<string, ChipTone> = {
  approved: 'success',
  rejected: 'error',
  pending: 'warning',
};

/** What a line is called on the panels: its SKU code, else the product id, else the line id. */
export const lineCode = (line: PurchaseOrderLine): string => line.productCode || line.skuId || line.id || '';

export const currencyOf = (order: PurchaseOrder | undefined): string => order?.currencyCode || 'CNY';

/** An amount in the order's own currency: "1,200.00 CNY". */
export const moneyIn = (value: number | undefined, currency: string): string =>
  `${formatAmount(value ?? 0)} ${currency}`;

export const orderedOf = (line: PurchaseOrderLine): number => line.orderprice ?? line.amount ?? 0;
export const paidOf = (line: PurchaseOrderLine): number => line.totalpay ?? 0;
