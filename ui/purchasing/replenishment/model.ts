// Smart restock as the page shows it: plan names, the result sentence and the figures' formats.
import type { ChipTone } from '../../shell/blocks';

export interface RestockPlan {
  id: string;
  planName?: string;
  status?: string;
  recommendTotalQty?: number;
  recommendTotalAmount?: number;
  currency?: string;
  computedAt?: string;
  items?: RestockItem[];
}

export interface RestockItem {
  id?: string;
  skuId?: string;
  skuCode?: string;
  currentStock?: number;
  inTransitQty?: number;
  dailyAvgSales?: number;
  daysOfVezade?: number | null;
  recommendedQty?: number;
  status?: string;
}

export interface ComputeResult {
  itemCount?: number;
  totalRecommendQty?: number;
}

export const RESTOCK_STATUSES = ['draft', 'reviewed', 'po_generated', 'closed', 'cancelled'] as const;

export const RESTOCK_TONES: Record<string, ChipTone> = {
  draft: 'neutral',
  reviewed: 'primary',
  po_generated: 'success',
  closed: 'success',
  cancelled: 'error',
};

/** "manual-" and the UTC date of the request (a user east of UTC early in the day sends yesterday). */
export const manualPlanName = (now: Date = new Date()) => `manual-${now.toISOString().slice(0, 10)}`;

/** The count and quantity of a computation, for the success notice; an absent count is 0. */
export function resultFigures(result: ComputeResult | null | undefined): { skus: number; qty?: number } {
  const skus = Number(result?.itemCount ?? 0) || 0;
  const qty = Number(result?.totalRecommendQty);
  return Number.isFinite(qty) && qty !== 0 ? { skus, qty } : { skus };
}

/** Days of supply with exactly one decimal; absent or not a number shows "—". */
export function formatDays(value: unknown): string {
  if (value === null || value === undefined || value === '') return '—';
  const n = Number(value);
  return Number.isFinite(n) ? n.toFixed(1) : '—';
}
