import { useEffect, useMemo, useState, type CSSProperties, type ReactNode } from 'react';
import { Select, Typography } from 'antd';
import { FieldFrame } from './FieldFrame';
import { defineRequests, operationPath, type Operation } from '../api';
import { useSharedText } from './texts';
import { errorText, listItems, useBlocksApi, withQuery, type QueryValue } from './api';

export type PickerRecord = Record<string, unknown> & { id?: unknown };

export interface PickerProps<R> {
  /** `false` hides the label (inside tables). */
  label?: ReactNode | false;
  placeholder?: string;
  required?: boolean;
  disabled?: boolean;
  size?: 'small' | 'middle' | 'large';
  value?: string | null;
  onChange?: (id: string | null, record: R | null) => void;
  style?: CSSProperties;
  id?: string;
}

export interface RemotePickerProps<R extends PickerRecord = PickerRecord> extends PickerProps<R> {
  path: string;
  query?: Record<string, QueryValue>;
  /** When false the picker neither loads nor accepts input. */
  enabled?: boolean;
  getLabel: (record: R) => string;
  getDescription?: (record: R) => string | undefined;
  /** Replaces the default search over label and description. */
  filter?: (record: R, search: string) => boolean;
}

interface Option<R> {
  value: string;
  label: string;
  description?: string;
  record: R;
}

export function recordId(record: PickerRecord): string {
  return record.id == null ? '' : String(record.id);
}

/** Case-insensitive search over the shown label and description. */
export function matchesSearch(label: string, description: string | undefined, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  return label.toLowerCase().includes(needle) || (description ?? '').toLowerCase().includes(needle);
}

function useRemoteItems<R>(path: string, query: Record<string, QueryValue> | undefined, active: boolean) {
  const api = useBlocksApi();
  const url = withQuery(path, query);
  const [state, setState] = useState<{ url: string; items: R[]; error?: string }>({ url: '', items: [] });
  useEffect(() => {
    if (!active) return;
    let live = true;
    api
      .request(url, { method: 'GET' })
      .then(async (res) => {
        if (!res.ok) throw new Error(String(res.status));
        const body: unknown = await res.json();
        if (live) setState({ url, items: listItems<R>(body) });
      })
      .catch((e: unknown) => {
        if (!live) return;
        setState({ url, items: [], error: errorText(e) });
      });
    return () => {
      live = false;
    };
  }, [api, url, active]);
  return active ? state : { url, items: [] as R[] };
}

/** A searchable single choice fed by one list endpoint. */
export function RemotePicker<R extends PickerRecord = PickerRecord>(props: RemotePickerProps<R>) {
  const { path, query, enabled = true, getLabel, getDescription, filter, disabled } = props;
  const active = enabled && !disabled;
  const { items, error: failure } = useRemoteItems<R>(path, query, active);
  const shared = useSharedText();
  const error = failure ? `${shared('pickers.loadFailed', '加载失败')}: ${failure}` : undefined;
  const options = useMemo<Option<R>[]>(
    () =>
      items.map((record) => ({
        value: recordId(record),
        label: getLabel(record),
        description: getDescription?.(record),
        record,
      })),
    [items, getLabel, getDescription],
  );
  return (
    <ChoiceField
      {...props}
      disabled={disabled || !enabled}
      options={options}
      error={error}
      filter={filter ? (o, s) => filter(o.record, s) : undefined}
    />
  );
}

interface ChoiceFieldProps<R> extends PickerProps<R> {
  options: Option<R>[];
  error?: string;
  filter?: (option: Option<R>, search: string) => boolean;
}

function ChoiceField<R>({
  label,
  placeholder,
  required,
  disabled,
  size = 'middle',
  value,
  onChange,
  style,
  id,
  options,
  error,
  filter,
}: ChoiceFieldProps<R>) {
  return (
    <FieldFrame label={label} required={required} error={error} htmlFor={id} style={style}>
      <Select<string, Option<R>>
        id={id}
        aria-label={id ? undefined : typeof label === 'string' && label ? label : placeholder}
        size={size}
        disabled={disabled}
        status={error ? 'error' : undefined}
        aria-invalid={error ? true : undefined}
        allowClear
        placeholder={placeholder}
        value={value ?? undefined}
        options={options}
        showSearch={{
          filterOption: (search, option) =>
            option
              ? filter
                ? filter(option, search)
                : matchesSearch(option.label, option.description, search)
              : false,
        }}
        optionRender={(o) => (
          <div>
            <div>{o.data.label}</div>
            {o.data.description && (
              <Typography.Text type="secondary" style={{ fontSize: 12 }}>
                {o.data.description}
              </Typography.Text>
            )}
          </div>
        )}
        onChange={(next, option) => {
          const chosen = Array.isArray(option) ? option[0] : option;
          if (next == null || !chosen) onChange?.(null, null);
          else onChange?.(next, chosen.record);
        }}
        style={{ width: '100%' }}
      />
    </FieldFrame>
  );
}

const text = (v: unknown): string => (v == null ? '' : String(v));

/** The lists the pickers read. */
export const pickerRequests = defineRequests({
  products: { method: 'GET', path: '/vezade/material/list' },
  warehouses: { method: 'GET', path: '/vezade/warehouse/list' },
  suppliers: { method: 'GET', path: '/vezade/suppliers' },
  carriers: { method: 'GET', path: '/vezade/carriers' },
  categories: { method: 'GET', path: '/vezade/material-categories' },
  brands: { method: 'GET', path: '/vezade/material/brands' },
  shelves: { method: 'GET', path: '/vezade/warehouse/shelves/by-warehouse/{warehouseId}' },
});

/** The picker's label and placeholder: "pickers.{kind}.label" / ".placeholder" of the shared catalogue. */
function usePickerTexts(kind: string, label: string, placeholder: string) {
  const shared = useSharedText();
  return {
    label: shared(`pickers.${kind}.label`, label),
    placeholder: shared(`pickers.${kind}.placeholder`, placeholder),
  };
}

interface PickerPreset<R> {
  /** Names the texts ("pickers.{kind}.…"). */
  kind: string;
  request: Operation;
  query?: Record<string, QueryValue>;
  label: string;
  placeholder: string;
  getLabel: (r: R) => string;
  getDescription?: (r: R) => string | undefined;
}

function preset<R extends PickerRecord>(config: PickerPreset<R>) {
  function Preset(props: PickerProps<R> & { query?: Record<string, QueryValue>; enabled?: boolean }) {
    const texts = usePickerTexts(config.kind, config.label, config.placeholder);
    return (
      <RemotePicker<R>
        path={operationPath(config.request)}
        getLabel={config.getLabel}
        getDescription={config.getDescription}
        {...props}
        query={config.query || props.query ? { ...config.query, ...props.query } : undefined}
        label={props.label === undefined ? texts.label : props.label}
        placeholder={props.placeholder ?? texts.placeholder}
      />
    );
  }
  return Preset;
}

export const productLabel = (r: PickerRecord) =>
  r.productName ? `${text(r.sku)} — ${text(r.productName)}` : text(r.sku);
export const ProductPicker = preset({
  kind: 'product',
  request: pickerRequests.products,
  query: { pageSize: 200 },
  label: 'SKU',
  placeholder: '搜索 SKU / 产品名 / ASIN',
  getLabel: productLabel,
  getDescription: (r) => text(r.asin) || undefined,
});

export const WarehousePicker = preset({
  kind: 'warehouse',
  request: pickerRequests.warehouses,
  label: '仓库',
  placeholder: '选择仓库',
  getLabel: (r) => text(r.name),
  getDescription: (r) => text(r.warehouseCode) || undefined,
});

export const supplierLabel = (r: PickerRecord) =>
  text(r.shortName) || text(r.fullName) || text(r.supplierCode) || text(r.id);
export const SupplierPicker = preset({
  kind: 'supplier',
  request: pickerRequests.suppliers,
  query: { pageSize: 200 },
  label: '供应商',
  placeholder: '搜索供应商简称/编码',
  getLabel: supplierLabel,
  getDescription: (r) => text(r.supplierCode) || undefined,
});

export const carrierDescription = (r: PickerRecord) =>
  text(r.carrierCode) + (r.carrierType ? ` · ${text(r.carrierType)}` : '') || undefined;
export const CarrierPicker = preset({
  kind: 'carrier',
  request: pickerRequests.carriers,
  label: '货代',
  placeholder: '选择货代',
  getLabel: (r) => text(r.carrierName),
  getDescription: carrierDescription,
});

export const CategoryPicker = preset({
  kind: 'category',
  request: pickerRequests.categories,
  label: '类目',
  placeholder: '搜索类目',
  getLabel: (r) => text(r.name),
});

export const BrandPicker = preset({
  kind: 'brand',
  request: pickerRequests.brands,
  label: '品牌',
  placeholder: '搜索品牌',
  getLabel: (r) => text(r.brandName),
  getDescription: (r) => text(r.brandCode) || undefined,
});

export const shelfLabel = (r: PickerRecord) =>
  r.shelfName ? `${text(r.shelfCode)} (${text(r.shelfName)})` : text(r.shelfCode);

/** Shelves of one warehouse; disabled and not loaded until a warehouse is given. */
export function ShelfPicker({
  warehouseId,
  ...props
}: PickerProps<PickerRecord> & { warehouseId?: string | null }) {
  const texts = usePickerTexts('shelf', '库位', '搜索库位');
  const shared = useSharedText();
  return (
    <RemotePicker
      path={warehouseId ? operationPath(pickerRequests.shelves, { warehouseId }) : ''}
      enabled={Boolean(warehouseId)}
      getLabel={shelfLabel}
      {...props}
      label={props.label === undefined ? texts.label : props.label}
      placeholder={
        warehouseId
          ? (props.placeholder ?? texts.placeholder)
          : shared('pickers.shelfNeedsWarehouse', '先选择仓库')
      }
    />
  );
}

export interface Currency {
  code: string;
  name: string;
}

export const CURRENCIES: readonly Currency[] = [
  { code: 'CNY', name: '人民币' },
  { code: 'USD', name: '美元' },
  { code: 'EUR', name: '欧元' },
  { code: 'GBP', name: '英镑' },
  { code: 'JPY', name: '日元' },
  { code: 'CAD', name: '加拿大元' },
  { code: 'AUD', name: '澳元' },
  { code: 'HKD', name: '港币' },
  { code: 'TWD', name: '新台币' },
  { code: 'SGD', name: '新加坡元' },
];

const currencyOptions: Option<Currency>[] = CURRENCIES.map((c) => ({
  value: c.code,
  label: `${c.code} - ${c.name}`,
  description: c.name,
  record: c,
}));

/** The fixed currency list; the value is the code. */
export function CurrencyPicker(props: PickerProps<Currency>) {
  const texts = usePickerTexts('currency', '币种', '选择币种');
  return (
    <ChoiceField<Currency>
      {...props}
      label={props.label === undefined ? texts.label : props.label}
      placeholder={props.placeholder ?? texts.placeholder}
      options={currencyOptions}
    />
  );
}
