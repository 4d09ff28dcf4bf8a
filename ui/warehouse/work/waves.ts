// Waves: statuses, the next step of a line and the creation body.
import type { ChipTone, FormValues } from '../../shell/blocks';

export interface WaveLine {
  id: string;
  skuId?: string;
  quantity?: number;
  status?: string;
  pickedQty?: number;
  sortedQty?: number;
  verifiedQty?: number;
  shippedQty?: number;
  slotNo?: string | null;
}

export interface Wave {
  id: string;
  waveNo?: string;
  status?: string;
  totalItems?: number;
  pickedItems?: number;
  sortedItems?: number;
  verifiedItems?: number;
  shippedItems?: number;
  items?: WaveLine[];
}

/** Wave status → label and chip tone. */
export const WAVE_STATUS: Record<string, readonly [string, ChipTone]> = {
  draft: ['待开始', 'neutral'],
  picking: ['拣货中', 'processing'],
  sorting: ['二次分拣', 'processing'],
  verifying: ['扫描验货', 'processing'],
  shipping: ['称重发货', 'warning'],
  completed: ['已完成', 'success'],
};

/** Line status → label, chip tone and the step offered next (none once shipped). */
export const LINE_STEPS: Record<
  string,
  readonly [string, ChipTone, { action: string; label: string } | null]
> = {
  pending: ['待拣', 'neutral', { action: 'pick', label: '拣货' }],
  picked: ['已拣', 'processing', { action: 'sort', label: '分拣' }],
  sorted: ['已分拣', 'processing', { action: 'verify', label: '验货' }],
  verified: ['已验货', 'warning', { action: 'weigh', label: '称重' }],
  shipped: ['已发货', 'success', null],
};

export const canAdvance = (status: string | undefined) => status !== 'draft' && status !== 'completed';

/**
 * The creation body of one line: quantity 1 when empty or 0. A missing warehouse or SKU answers
 * "missing", a negative quantity "negative".
 */
export function waveItemsBody(values: FormValues): Record<string, unknown> | 'missing' | 'negative' {
  const warehouseId = String(values.warehouseId ?? '').trim();
  const skuId = String(values.skuId ?? '').trim();
  if (!warehouseId || !skuId) return 'missing';
  const typed = Number(String(values.quantity ?? '').trim() || '0');
  if (Number.isFinite(typed) && typed < 0) return 'negative';
  const quantity = Number.isFinite(typed) && typed > 0 ? Math.floor(typed) : 1;
  return { warehouseId, items: [{ skuId, quantity }] };
}
