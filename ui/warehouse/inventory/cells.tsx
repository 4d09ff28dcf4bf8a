// Cells the inventory screens share: quantities, money, names and the threshold chips.
import type { ReactNode } from 'react';
import { Card, Statistic, Tag } from 'antd';
import { WarningOutlined } from '@ant-design/icons';
import {
  MONEY_STOCK,
  WarehousePicker,
  formatMoney,
  formatQuantity,
  type TableColumn,
} from '../../shell/blocks';
import { nameOrId } from '../common';
import { atReorder, belowSafety } from './rules';

export const qty = (v: unknown) => formatQuantity(typeof v === 'number' ? v : undefined);
export const money = (v: unknown) => formatMoney(typeof v === 'number' ? v : undefined, MONEY_STOCK);
export const bold = (content: ReactNode) => <strong>{content}</strong>;

/** A right-aligned figure of the row (a quantity unless told). */
export function numColumn<T>(
  key: keyof T & string,
  label: string,
  render: (v: unknown) => ReactNode = qty,
): TableColumn<T> {
  return { key, label, align: 'right', render: (r) => render(r[key]) };
}

/** A summary figure in a card above a report's table; a missing value shows 0. */
export function SummaryCard({ title, value, color }: { title: string; value: unknown; color?: string }) {
  return (
    <Card size="small" style={{ minWidth: 160 }}>
      <Statistic
        title={title}
        value={typeof value === 'number' ? value : 0}
        styles={{ content: color ? { color } : undefined }}
      />
    </Card>
  );
}

/** Warehouse name, else the first 8 characters of its id. */
export const warehouseCell = (r: { warehouseName?: string; warehouseId?: string }) =>
  nameOrId(r.warehouseName, r.warehouseId) || '—';

/** Safety stock in a warning chip when the available quantity is below it. */
export function SafetyCell({ available, safetyStock }: { available: unknown; safetyStock: unknown }) {
  if (belowSafety(available, safetyStock)) {
    return (
      <Tag color="warning" icon={<WarningOutlined />} data-mark="safety">
        {qty(safetyStock)}
      </Tag>
    );
  }
  return <>{qty(safetyStock)}</>;
}

/** The reorder point in a red chip once the available quantity has reached it. */
export function ReorderCell({ available, reorderPoint }: { available: unknown; reorderPoint: unknown }) {
  if (atReorder(available, reorderPoint)) {
    return (
      <Tag color="error" data-mark="reorder">
        {qty(reorderPoint)}
      </Tag>
    );
  }
  return <>{qty(reorderPoint)}</>;
}

/** The warehouse filter of the screens (cleared with the picker's own clear). */
export function WarehouseFilter({ value, onChange }: { value: string; onChange: (id: string) => void }) {
  return (
    <WarehousePicker
      label={false}
      value={value || null}
      onChange={(id) => onChange(id ?? '')}
      style={{ width: 220 }}
    />
  );
}
