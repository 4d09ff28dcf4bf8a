import type { ReactNode } from 'react';
import { Tag } from 'antd';

/** How a known status shows: its label and a chip colour (`default`, `processing`, `success`, …). */
export interface ChipStyle {
  label: ReactNode;
  color?: string;
}

/**
 * The one status chip of every page: a known status in its colour with its label, an unknown one as
 * it came in a neutral chip, none as `missing`.
 */
export function StatusChip({
  status,
  styles,
  missing = '-',
}: {
  status: unknown;
  styles: Readonly<Record<string, ChipStyle>>;
  missing?: ReactNode;
}) {
  const raw = status == null ? '' : String(status);
  if (raw === '') return <>{missing}</>;
  const style = Object.prototype.hasOwnProperty.call(styles, raw) ? styles[raw] : undefined;
  return (
    <Tag color={style?.color ?? 'default'} data-status={raw}>
      {style ? style.label : raw}
    </Tag>
  );
}
