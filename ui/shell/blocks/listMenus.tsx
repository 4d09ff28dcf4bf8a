// Header menus of the list block: creation buttons, the import menu (import and its template), the
// export menu (service downloads or a CSV of the rows in hand), and the batch menu over the selection.
import { Button, Dropdown } from 'antd';
import { DownOutlined, DownloadOutlined, PlusOutlined, UploadOutlined } from '@ant-design/icons';
import { useState, type ReactNode } from 'react';
import { errorMessage } from '../api';
import { downloadCsv, type CsvValue } from './csv';
import { cellValue, type TableColumn } from './DataTable';
import { toast } from './toast';

/** One entry of a header or batch menu. */
export interface MenuAction<C> {
  key: string;
  label: string;
  icon?: ReactNode;
  danger?: boolean;
  run: (ctx: C) => void | Promise<void>;
}

/** A CSV file of the rows the list holds; the table's columns unless `columns` says otherwise. */
export interface CsvExport<T> {
  key: string;
  label: string;
  fileName: string | (() => string);
  columns?: { label: string; value: (record: T) => CsvValue }[];
}

export type ExportAction<T, C> = MenuAction<C> | CsvExport<T>;

export interface HeaderMenus<T, C> {
  /** Creation buttons, in order; the last one is the primary button. */
  create?: MenuAction<C>[];
  /** The import and the template download share one menu (a single one is a plain button). */
  import?: MenuAction<C>;
  template?: MenuAction<C>;
  importLabel?: string;
  /** One entry is a plain button, several a menu. */
  export?: ExportAction<T, C>[];
  exportLabel?: string;
}

const isCsv = <T, C>(a: ExportAction<T, C>): a is CsvExport<T> => 'fileName' in a;

function columnText(label: ReactNode, key: string): string {
  return typeof label === 'string' || typeof label === 'number' ? String(label) : key;
}

/** The CSV of the rows: every cell quoted; columns without a plain value give their field's value. */
export function exportCsv<T>(csv: CsvExport<T>, columns: readonly TableColumn<T>[], rows: readonly T[]) {
  const cols =
    csv.columns ??
    columns
      .filter((c) => !c.key.startsWith('__'))
      .map((c) => ({ label: columnText(c.label, c.key), value: (r: T) => cellValue(r, c) as CsvValue }));
  const values = rows.map((r) =>
    cols.map((c) => {
      const v = c.value(r);
      return typeof v === 'object' && v !== null ? JSON.stringify(v) : v;
    }),
  );
  const name = typeof csv.fileName === 'function' ? csv.fileName() : csv.fileName;
  downloadCsv(
    name,
    cols.map((c) => c.label),
    values,
  );
}

/** Runs an entry; a failure shows its message (the entry's own notices say the rest). */
async function run<C>(action: MenuAction<C>, ctx: C) {
  try {
    await action.run(ctx);
  } catch (e) {
    toast.error(errorMessage(e));
  }
}

function MenuButton<C>({
  label,
  icon,
  actions,
  ctx,
  disabled,
}: {
  label: string;
  icon?: ReactNode;
  actions: MenuAction<C>[];
  ctx: C;
  disabled?: boolean;
}) {
  const [busy, setBusy] = useState(false);
  const go = async (action: MenuAction<C>) => {
    setBusy(true);
    try {
      await run(action, ctx);
    } finally {
      setBusy(false);
    }
  };
  if (actions.length === 1) {
    const only = actions[0];
    return (
      <Button
        icon={only.icon ?? icon}
        danger={only.danger}
        loading={busy}
        disabled={disabled}
        onClick={() => void go(only)}
      >
        {only.label}
      </Button>
    );
  }
  return (
    <Dropdown
      disabled={disabled}
      menu={{
        items: actions.map((a) => ({ key: a.key, label: a.label, danger: a.danger, icon: a.icon })),
        onClick: ({ key }) => {
          const chosen = actions.find((a) => a.key === key);
          if (chosen) void go(chosen);
        },
      }}
    >
      <Button icon={icon} loading={busy} disabled={disabled}>
        {label} <DownOutlined />
      </Button>
    </Dropdown>
  );
}

/** The header's menus in one order: import, export, creation. */
export function HeaderMenuBar<T, C extends { rows: readonly T[] }>({
  menus,
  ctx,
  columns,
  texts,
}: {
  menus: HeaderMenus<T, C>;
  ctx: C;
  columns: readonly TableColumn<T>[];
  texts: { import: string; export: string; create: string };
}) {
  const imports = [menus.import, menus.template].filter((a): a is MenuAction<C> => a !== undefined);
  const exports: MenuAction<C>[] = (menus.export ?? []).map((a) =>
    isCsv(a) ? { key: a.key, label: a.label, run: (c: C) => exportCsv(a, columns, c.rows) } : a,
  );
  const create = menus.create ?? [];
  return (
    <>
      {imports.length > 0 && (
        <MenuButton
          label={menus.importLabel ?? texts.import}
          icon={<UploadOutlined />}
          actions={imports}
          ctx={ctx}
        />
      )}
      {exports.length > 0 && (
        <MenuButton
          label={menus.exportLabel ?? texts.export}
          icon={<DownloadOutlined />}
          actions={exports}
          ctx={ctx}
        />
      )}
      {create.map((a, i) => (
        <Button
          key={a.key}
          type={i === create.length - 1 ? 'primary' : 'default'}
          icon={a.icon ?? <PlusOutlined />}
          onClick={() => void run(a, ctx)}
        >
          {a.label || texts.create}
        </Button>
      ))}
    </>
  );
}

/** The batch menu: disabled while no row is selected. */
export function BatchMenu<C>({
  label,
  actions,
  ctx,
  count,
}: {
  label: string;
  actions: MenuAction<C>[];
  ctx: C;
  count: number;
}) {
  return (
    <Dropdown
      disabled={count === 0}
      menu={{
        items: actions.map((a) => ({ key: a.key, label: a.label, danger: a.danger })),
        onClick: ({ key }) => {
          const chosen = actions.find((a) => a.key === key);
          if (chosen) void run(chosen, ctx);
        },
      }}
    >
      <Button disabled={count === 0}>
        {label} <DownOutlined />
      </Button>
    </Dropdown>
  );
}
