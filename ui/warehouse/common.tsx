import { useCallback } from 'react';
import { Tag } from 'antd';
import { useTranslation } from 'react-i18next';
import type { ChipTone, CrudFilter, FieldOption, FieldSpec, TableColumn } from '../shell/blocks';
import { StatusChip, WarehousePicker } from '../shell/blocks';

export type TextVars = Record<string, string | number | undefined>;

/** Texts of the "vezade-warehouse" catalogue, each with the default shown when the key is missing. */
export function useWarehouseText() {
  const { t } = useTranslation('vezade-warehouse');
  return useCallback(
    (key: string, defaultValue: string, vars?: TextVars) => t(key, { defaultValue, ...vars }),
    [t],
  );
}
export type WarehouseText = ReturnType<typeof useWarehouseText>;

/** A fixed kind list: value and default label; the label key is `{prefix}.{value}`. */
export interface KindList {
  prefix: string;
  kinds: readonly (readonly [value: string, label: string])[];
}

export const WAREHOUSE_KINDS: KindList = {
  prefix: 'warehouse.type',
  kinds: [
    ['local', 'Local'],
    ['fba', 'FBA'],
    ['overseas', 'Overseas'],
    ['transit', 'Transit'],
    ['third_party', 'Third Party'],
  ],
};

export const ADDRESS_KINDS: KindList = {
  prefix: 'address.kind',
  kinds: [
    ['ship_from', 'Ship-from Address'],
    ['ship_to', 'Ship-to Address'],
    ['return', 'Return Address'],
  ],
};

export const SHELF_KINDS: KindList = {
  prefix: 'shelf.kind',
  kinds: [
    ['storage', 'Storage'],
    ['picking', 'Picking'],
    ['receiving', 'Receiving'],
    ['staging', 'Staging'],
    ['defective', 'Defective'],
  ],
};

/** The kind's label; a value outside the list is shown as it came. */
export function kindLabel(text: WarehouseText, list: KindList, value: unknown): string {
  const raw = value == null ? '' : String(value);
  const known = list.kinds.find(([v]) => v === raw);
  return known ? text(`${list.prefix}.${known[0]}`, known[1]) : raw;
}

export function kindOptions(text: WarehouseText, list: KindList): FieldOption[] {
  return list.kinds.map(([value, label]) => ({ value, label: text(`${list.prefix}.${value}`, label) }));
}

export function KindChip({ list, value }: { list: KindList; value: unknown }) {
  const text = useWarehouseText();
  if (value == null || value === '') return <>-</>;
  return <Tag>{kindLabel(text, list, value)}</Tag>;
}

const ACTIVE_TONES: Record<string, ChipTone> = { enabled: 'success', disabled: 'neutral' };

/** "Enabled" in green or "Disabled" in grey, on the kit's status chip. */
export function ActiveChip({ active }: { active: unknown }) {
  const { t } = useTranslation('vezade-common');
  return (
    <StatusChip
      status={active ? 'enabled' : 'disabled'}
      tones={ACTIVE_TONES}
      label={(s) => (s === 'enabled' ? t('status.enabled', 'Enabled') : t('status.disabled', 'Disabled'))}
    />
  );
}

export function DefaultChip({ on }: { on: unknown }) {
  const text = useWarehouseText();
  return on ? <Tag color="gold">{text('common.default', 'Default')}</Tag> : <>-</>;
}

/** A name, else the first 8 characters of the record's identifier. */
export function nameOrId(name: unknown, id: unknown): string {
  if (typeof name === 'string' && name !== '') return name;
  return id == null ? '' : String(id).slice(0, 8);
}

/** The non-empty parts joined by `separator`, or "-". */
export function joinFilled(parts: readonly unknown[], separator: string): string {
  const filled = parts.filter((p) => p != null && String(p).trim() !== '').map(String);
  return filled.length ? filled.join(separator) : '-';
}

/** The list filter by warehouse, applied as soon as one is picked. */
export function warehouseFilter(label: string): CrudFilter {
  return {
    key: 'warehouseId',
    kind: 'custom',
    live: true,
    width: 260,
    render: (value, onChange) => (
      <WarehousePicker
        label={label}
        value={(value as string) || null}
        onChange={(id) => onChange(id ?? '')}
      />
    ),
  };
}

/** A warehouse picker inside a dialog (required unless told). */
export function warehouseField(label: string, key = 'warehouseId', required = true): FieldSpec {
  return {
    key,
    label,
    kind: 'custom',
    required,
    render: ({ value, onChange, id }) => (
      <WarehousePicker
        id={id}
        label={false}
        value={(value as string) || null}
        onChange={(next) => onChange(next ?? '')}
      />
    ),
  };
}

/** Save failure: the catalogue's text, then the status and the service's answer. */
export function saveFailedText(text: WarehouseText): string {
  return `${text('common.saveFailed', 'Save failed')}: {{status}} {{body}}`;
}

/** Load failure of the screens: the catalogue's text, then the status and the service's answer. */
export function loadFailedText(text: WarehouseText): string {
  return `${text('common.loadFailed', '加载失败')}: {{status}} {{body}}`;
}

/** The warehouse's name column (else the first 8 characters of its id). */
export function warehouseColumn<T extends { warehouseName?: string; warehouseId?: string }>(
  label: string,
  width = 180,
): TableColumn<T> {
  return { key: 'warehouseName', label, width, render: (r) => nameOrId(r.warehouseName, r.warehouseId) };
}

/** A fixed-kind column shown as a chip. */
export function kindColumn<T>(
  key: keyof T & string,
  label: string,
  list: KindList,
  width?: number,
): TableColumn<T> {
  return { key, label, width, render: (r) => <KindChip list={list} value={r[key]} /> };
}

/** The enabled / disabled column. */
export function activeColumn<T extends { isActive?: boolean }>(label: string): TableColumn<T> {
  return { key: 'isActive', label, width: 90, render: (r) => <ActiveChip active={r.isActive} /> };
}
