export interface RateTier {
  id: string;
  channelId?: string;
  channelName?: string;
  minWeightKg?: number | null;
  maxWeightKg?: number | null;
  minVolumeM3?: number | null;
  maxVolumeM3?: number | null;
  firstWeightFee?: number | null;
  additionalWeightFee?: number | null;
  unitPrice?: number | null;
  currency?: string;
  remark?: string;
}

/** "{min} ~ {max}": 0 for a missing minimum, ∞ for a missing maximum. */
export function rangeText(min: number | null | undefined, max: number | null | undefined): string {
  return `${min ?? 0} ~ ${max ?? '∞'}`;
}

/** A typed amount: a number ≥ 0, 0 when empty, null when it is not one. */
export function typedInput(value: string): number | null {
  const text = value.trim();
  if (text === '') return 0;
  const n = Number(text);
  return Number.isFinite(n) && n >= 0 ? n : null;
}

function within(value: number, min: number | null | undefined, max: number | null | undefined): boolean {
  if (value <= 0) return true; // an input left empty is not held against the range
  return value >= (min ?? 0) && (max == null || value <= max);
}

/**
 * The tier of the channel whose weight and volume ranges contain the inputs (the first such in list
 * order), among all the channel's tiers; undefined when none does.
 */
export function tierFor(tiers: readonly RateTier[], channelId: string, weight: number, volume: number) {
  return tiers.find(
    (t) =>
      t.channelId === channelId &&
      within(weight, t.minWeightKg, t.maxWeightKg) &&
      within(volume, t.minVolumeM3, t.maxVolumeM3),
  );
}
