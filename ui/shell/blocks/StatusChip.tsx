import { Tag } from 'antd';
import type { ReactNode } from 'react';

/** Chip colours by meaning. */
export type ChipTone = 'success' | 'error' | 'warning' | 'processing' | 'neutral' | 'primary' | 'secondary';

const COLOUR: Record<ChipTone, string | undefined> = {
  success: 'success',
  error: 'error',
  warning: 'warning',
  processing: 'processing',
  neutral: undefined,
  primary: 'blue',
  secondary: 'purple',
};

export interface StatusChipProps {
  /** The status value as the service sent it. */
  status: unknown;
  /** Tone of each known value; `otherwise` covers the rest. */
  tones: Readonly<Record<string, ChipTone>>;
  otherwise?: ChipTone;
  /** Text of a known value (defaults to the value). */
  label?: (status: string) => ReactNode;
}

/**
 * The one status chip: a known value in its tone with its label, an unknown one raw in a neutral chip
 * (or in the `otherwise` tone), a missing one "-". `data-status` carries the value for tests and styles.
 */
export function StatusChip({ status, tones, otherwise, label }: StatusChipProps) {
  if (status === undefined || status === null || status === '') return <>-</>;
  const value = String(status);
  const known = Object.prototype.hasOwnProperty.call(tones, value);
  const tone = known ? tones[value] : (otherwise ?? 'neutral');
  return (
    <Tag color={COLOUR[tone]} data-status={value}>
      {known && label ? label(value) : value}
    </Tag>
  );
}
