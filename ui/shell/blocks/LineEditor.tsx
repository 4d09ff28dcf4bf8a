import { useMemo, type HTMLAttributes, type ReactNode } from 'react';
import { Button, Card, Flex, Input, Table, Typography } from 'antd';
import type { ColumnsType } from 'antd/es/table';
import { DeleteOutlined, PlusOutlined } from '@ant-design/icons';
import { FormGrid, type FieldSpec, type FormValues } from './fields';
import { useShared, useSharedText } from './texts';

/** A line carries a `key` so rows keep their identity while lines come and go. */
export interface LineBase {
  key?: string;
}

export interface LineCellProps<L> {
  line: L;
  index: number;
  /** Merges a change into this line. */
  update: (patch: Partial<L>) => void;
  readOnly: boolean;
  /** Controls are shown but locked. */
  disabled: boolean;
}

export interface LineColumn<L> {
  key: string;
  label: ReactNode;
  width?: number;
  align?: 'left' | 'right' | 'center';
  /** "text" and "number" bind an input to the line's field `key`; "custom" uses `render`. */
  kind?: 'text' | 'number' | 'custom';
  /**
   * A text input that brings up the number keys: what was typed is kept as typed ("2.7", "abc") for
   * the page's own reading rules, where a number input would drop it.
   */
  inputMode?: 'numeric' | 'decimal';
  placeholder?: string;
  render?: (props: LineCellProps<L>) => ReactNode;
}

export interface DocumentLineEditorProps<L extends LineBase> {
  title?: ReactNode;
  /** Header fields in a grid (editable, or read-only per field or with `readOnly`). */
  headerFields?: FieldSpec[];
  headerValues?: FormValues;
  onHeaderChange?: (key: string, value: unknown) => void;
  headerColumns?: number;
  sectionTitle?: ReactNode;
  /** Buttons in the lines section's head, before the add button (they stay usable when locked). */
  sectionActions?: ReactNode;
  columns: LineColumn<L>[];
  lines: L[];
  onLinesChange?: (lines: L[]) => void;
  /** A new empty line for the add button. */
  newLine?: () => L;
  addLabel?: ReactNode;
  emptyText?: ReactNode;
  /** Totals on the left of the footer. */
  totals?: ReactNode;
  /** Buttons on the right of the footer. */
  actions?: ReactNode;
  readOnly?: boolean;
  /** Inputs and line buttons shown but locked (a document that left its editable statuses). */
  disabled?: boolean;
  /** The remove button is locked while no more than this many lines are left. */
  minLines?: number;
  /** Lines that can't be removed (lines the stored document already has). */
  canRemove?: (line: L) => boolean;
  removeLabel?: string;
  /** More buttons per line, before the remove button. */
  lineActions?: (props: LineCellProps<L>) => ReactNode;
  /** Heading of the column holding the line buttons. */
  actionsLabel?: ReactNode;
  /** The table's accessible name. */
  tableLabel?: string;
  /** Marks each line's row (`data-testid`). */
  lineTestId?: string;
  /** Prefix of the header controls' ids. */
  idPrefix?: string;
}

let lineSeq = 0;
/** Gives a line its row key. */
export function withLineKey<L extends LineBase>(line: L): L {
  return line.key ? line : { ...line, key: `line-${++lineSeq}` };
}

/** Sums a field over the lines, reading texts as numbers (anything else counts 0). */
export function sumLines<L>(lines: readonly L[], read: (line: L) => unknown): number {
  return lines.reduce((sum, line) => {
    const n = Number(read(line));
    return sum + (Number.isFinite(n) ? n : 0);
  }, 0);
}

/** A document: header fields, a table of lines, totals and actions. */
export function DocumentLineEditor<L extends LineBase>({
  title,
  headerFields,
  headerValues,
  onHeaderChange,
  headerColumns = 2,
  sectionTitle,
  sectionActions,
  columns,
  lines,
  onLinesChange,
  newLine,
  addLabel,
  emptyText,
  totals,
  actions,
  readOnly = false,
  disabled = false,
  minLines = 0,
  canRemove,
  removeLabel,
  lineActions,
  actionsLabel,
  tableLabel,
  lineTestId,
  idPrefix = 'doc',
}: DocumentLineEditorProps<L>) {
  const shared = useShared();
  const text = useSharedText();
  const addText = addLabel ?? text('lines.add', '新增行');
  const removeText = removeLabel ?? shared('actions.remove');
  const keyed = useMemo(
    () => lines.map((l, i) => ({ line: l, index: i, rowKey: l.key ?? `index-${i}` })),
    [lines],
  );
  const change = (next: L[]) => onLinesChange?.(next);
  const update = (index: number, patch: Partial<L>) =>
    change(lines.map((l, i) => (i === index ? { ...l, ...patch } : l)));

  type Row = (typeof keyed)[number];
  const tableColumns: ColumnsType<Row> = columns.map((c) => ({
    key: c.key,
    title: c.label,
    width: c.width,
    align: c.align,
    render: (_: unknown, row: Row) => {
      const props: LineCellProps<L> = {
        line: row.line,
        index: row.index,
        update: (patch) => update(row.index, patch),
        readOnly,
        disabled,
      };
      if (c.render) return c.render(props);
      const value = (row.line as Record<string, unknown>)[c.key];
      const text = value == null ? '' : String(value);
      if (readOnly) return text === '' ? '-' : text;
      return (
        <Input
          size="small"
          type={c.kind === 'number' ? 'number' : 'text'}
          inputMode={c.kind === 'number' ? 'decimal' : c.inputMode}
          disabled={disabled}
          aria-label={typeof c.label === 'string' ? c.label : c.key}
          placeholder={c.placeholder}
          value={text}
          onChange={(e) => update(row.index, { [c.key]: e.target.value } as Partial<L>)}
        />
      );
    },
  }));
  const removable = !readOnly && Boolean(onLinesChange);
  if (removable || (!readOnly && lineActions)) {
    tableColumns.push({
      key: '__line_actions',
      title: actionsLabel,
      align: 'right',
      width: lineActions ? undefined : 48,
      render: (_: unknown, row: Row) => (
        <Flex gap={2} justify="flex-end">
          {lineActions?.({
            line: row.line,
            index: row.index,
            update: (patch) => update(row.index, patch),
            readOnly,
            disabled,
          })}
          {removable && (
            <Button
              size="small"
              type="text"
              danger
              icon={<DeleteOutlined />}
              aria-label={removeText}
              title={removeText}
              disabled={disabled || lines.length <= minLines || (canRemove ? !canRemove(row.line) : false)}
              onClick={() => change(lines.filter((_l, i) => i !== row.index))}
            />
          )}
        </Flex>
      ),
    });
  }

  const fields = readOnly
    ? headerFields?.map((f) => ({ ...f, readOnly: true }))
    : disabled
      ? headerFields?.map((f) => ({ ...f, disabled: true }))
      : headerFields;
  return (
    <Card title={title} size="small">
      {fields && fields.length > 0 && (
        <div style={{ marginBottom: 16 }}>
          <FormGrid
            fields={fields}
            values={headerValues ?? {}}
            onChange={(k, v) => onHeaderChange?.(k, v)}
            columns={headerColumns}
            idPrefix={idPrefix}
          />
        </div>
      )}
      <Flex justify="space-between" align="center" style={{ marginBottom: 8 }}>
        <Typography.Text strong>{sectionTitle ?? text('lines.section', '明细')}</Typography.Text>
        <Flex gap={8}>
          {sectionActions}
          {!readOnly && newLine && onLinesChange && (
            <Button
              size="small"
              icon={<PlusOutlined />}
              disabled={disabled}
              onClick={() => change([...lines, withLineKey(newLine())])}
            >
              {addText}
            </Button>
          )}
        </Flex>
      </Flex>
      <Table<Row>
        size="small"
        rowKey="rowKey"
        dataSource={keyed}
        columns={tableColumns}
        pagination={false}
        scroll={{ x: 'max-content' }}
        aria-label={tableLabel}
        onRow={lineTestId ? () => ({ 'data-testid': lineTestId }) as HTMLAttributes<HTMLElement> : undefined}
        locale={{
          emptyText: emptyText ?? text('lines.empty', '暂无明细行,点击「新增行」开始'),
        }}
      />
      {(totals != null || actions != null) && (
        <Flex justify="space-between" align="center" wrap gap={8} style={{ marginTop: 12 }}>
          <div>{totals}</div>
          <Flex gap={8}>{actions}</Flex>
        </Flex>
      )}
    </Card>
  );
}
