// What the settlement pages share: their texts, amounts, the unpaid chip and the local date-time field.
import { useCallback } from 'react';
import { Input, Tag } from 'antd';
import { formatAmount, type FieldSpec } from '../../shell/blocks';
import { useAlibabaText } from '../common';
import { unpaidOf, type Settlement } from './model';

export const SETTLEMENTS_LIST = 'alibaba-settlements';

/** Settlement texts live under `settlement.*` of the 1688 catalogue. */
export function useSettlementText() {
  const text = useAlibabaText();
  return useCallback(
    (key: string, zh: string, vars?: Record<string, string | number>) => text(`settlement.${key}`, zh, vars),
    [text],
  );
}

/** A number typed into a form: 0 when not parsable. */
export function numberOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(String(value ?? '').trim());
  return Number.isFinite(n) ? n : 0;
}

/** The message for the first amount below 0 among `keys`, else null. */
export function negativeAmount(values: Record<string, unknown>, keys: string[], message: string) {
  return keys.some((k) => numberOf(values[k]) < 0) ? message : null;
}
export type SettlementText = ReturnType<typeof useSettlementText>;

/** Two decimals, grouped; absent counts 0. */
export const amountText = (v: unknown) => formatAmount(typeof v === 'number' ? v : 0);

export function UnpaidChip({ settlement }: { settlement: Settlement }) {
  const text = useSettlementText();
  const unpaid = unpaidOf(settlement);
  return unpaid > 0 ? (
    <Tag color="warning">{amountText(unpaid)}</Tag>
  ) : (
    <Tag color="success">{text('paidOff', '已付清')}</Tag>
  );
}

/**
 * A field typed as the browser's own local date or date-and-time control: the text it gives
 * (YYYY-MM-DD, or YYYY-MM-DDTHH:MM without a zone) is what the service takes.
 */
export function localField(
  key: string,
  label: string,
  kind: 'date' | 'datetime-local',
  required?: boolean,
): FieldSpec {
  return {
    key,
    label,
    kind: 'custom',
    required,
    render: ({ value, onChange, id }) => (
      <Input id={id} type={kind} value={(value as string) ?? ''} onChange={(e) => onChange(e.target.value)} />
    ),
  };
}
