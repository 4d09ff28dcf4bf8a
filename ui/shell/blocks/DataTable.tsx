import { useEffect, useMemo, useRef, type CSSProperties, type Key, type ReactNode } from 'react';
import { Table, Typography } from 'antd';
import type { ColumnsType } from 'antd/es/table';

export interface TableColumn<T> {
  key: string;
  label: ReactNode;
  width?: number;
  align?: 'left' | 'right' | 'center';
  fixed?: 'left' | 'right';
  /** The cell content; without it the value is shown, else "-". */
  render?: (record: T, index: number) => ReactNode;
  /** The value for sorting, searching and the default cell (defaults to the record's field `key`). */
  value?: (record: T) => unknown;
  sortable?: boolean;
}

export type SortOrder = 'ascend' | 'descend';
export interface SortState {
  key: string;
  order: SortOrder;
}

export function cellValue<T>(record: T, column: Pick<TableColumn<T>, 'key' | 'value'>): unknown {
  if (column.value) return column.value(record);
  return (record as Record<string, unknown>)?.[column.key];
}

function shown(value: unknown): ReactNode {
  if (value === undefined || value === null || value === '') return '-';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

/** Compares with plain less-than, missing values as empty text. */
function compareValues(a: unknown, b: unknown): number {
  const x = (a ?? '') as string | number;
  const y = (b ?? '') as string | number;
  return x < y ? -1 : y < x ? 1 : 0;
}

/** A sorted copy; equal values keep their order (the platform sort is stable). */
export function sortRows<T>(
  rows: readonly T[],
  column: Pick<TableColumn<T>, 'key' | 'value'>,
  order: SortOrder,
): T[] {
  const dir = order === 'ascend' ? 1 : -1;
  return [...rows].sort((a, b) => dir * compareValues(cellValue(a, column), cellValue(b, column)));
}

export interface DataTableProps<T> {
  rows: readonly T[];
  columns: readonly TableColumn<T>[];
  rowKey: (record: T) => string;
  loading?: boolean;
  empty?: ReactNode;
  /** Multiple selection, controlled; `selectable` says which rows can be checked (all by default). */
  selection?: {
    keys: readonly string[];
    onChange: (keys: string[], records: T[]) => void;
    selectable?: (record: T) => boolean;
  };
  sort?: SortState | null;
  onSortChange?: (sort: SortState | null) => void;
  /** Past this many rows the body is virtual (only the visible rows are in the page). */
  virtualAbove?: number;
  /** Height of the scrolling body when virtual. */
  height?: number;
  size?: 'small' | 'middle' | 'large';
  /** Per-row style (a kind marking, a tint). */
  rowStyle?: (record: T) => CSSProperties | undefined;
  /** A click on a row (a list that selects the record shown beside it). */
  onRowClick?: (record: T) => void;
}

const DEFAULT_WIDTH = 160;

/** The kit's table with the shared cell rules and virtual scrolling for long lists. */
export function DataTable<T extends object>({
  rows,
  columns,
  rowKey,
  loading,
  empty,
  selection,
  sort,
  onSortChange,
  virtualAbove = 100,
  height = 560,
  size = 'middle',
  rowStyle,
  onRowClick,
}: DataTableProps<T>) {
  const virtual = rows.length > virtualAbove;
  // A wide table scrolls sideways: its scrolling box takes the keyboard focus so the arrow keys reach
  // the columns past the edge.
  const frame = useRef<HTMLDivElement>(null);
  useEffect(() => {
    frame.current?.querySelectorAll<HTMLElement>('.ant-table-content, .ant-table-body').forEach((box) => {
      if (!box.hasAttribute('tabindex')) box.tabIndex = 0;
    });
  });
  const antColumns = useMemo<ColumnsType<T>>(
    () =>
      columns.map((c) => ({
        key: c.key,
        title: c.label,
        width: c.width ?? (virtual ? DEFAULT_WIDTH : undefined),
        align: c.align,
        fixed: c.fixed,
        sorter: c.sortable ? true : undefined,
        sortOrder: c.sortable ? (sort?.key === c.key ? sort.order : null) : undefined,
        render: (_: unknown, record: T, index: number) =>
          c.render ? c.render(record, index) : shown(cellValue(record, c)),
      })),
    [columns, sort, virtual],
  );
  const scrollX = virtual
    ? columns.reduce((sum, c) => sum + (c.width ?? DEFAULT_WIDTH), selection ? 48 : 0)
    : undefined;
  return (
    <div ref={frame}>
      <Table<T>
        size={size}
        rowKey={rowKey}
        dataSource={rows as T[]}
        columns={antColumns}
        loading={loading}
        pagination={false}
        virtual={virtual}
        onRow={
          rowStyle || onRowClick
            ? (record) => ({
                style: { ...rowStyle?.(record), ...(onRowClick ? { cursor: 'pointer' } : {}) },
                onClick: onRowClick ? () => onRowClick(record) : undefined,
              })
            : undefined
        }
        scroll={virtual ? { y: height, x: scrollX } : { x: 'max-content' }}
        // A plain text in the secondary colour: the table's own placeholder colour is too faint to read.
        locale={{
          emptyText:
            typeof empty === 'string' ? <Typography.Text type="secondary">{empty}</Typography.Text> : empty,
        }}
        rowSelection={
          selection
            ? {
                selectedRowKeys: selection.keys as Key[],
                onChange: (keys, records) => selection.onChange(keys.map(String), records),
                getCheckboxProps: selection.selectable
                  ? (record: T) => ({ disabled: !selection.selectable!(record) })
                  : undefined,
              }
            : undefined
        }
        onChange={(_p, _f, sorter) => {
          if (!onSortChange) return;
          const s = Array.isArray(sorter) ? sorter[0] : sorter;
          if (s?.order && s.columnKey != null) onSortChange({ key: String(s.columnKey), order: s.order });
          else onSortChange(null);
        }}
      />
    </div>
  );
}
