import { StatusChip } from '../../shell/blocks';
import { valueLabel, valueTones, type Text, type ValueList } from './kinds';

/** A value of one of the documents' lists (a status, a type) in its tone and label. */
export function ValueChip({ t, list, value }: { t: Text; list: ValueList; value: unknown }) {
  return <StatusChip status={value} tones={valueTones(list)} label={(v) => valueLabel(t, list, v)} />;
}
