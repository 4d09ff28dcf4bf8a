import type { ReactNode } from 'react';
import { Checkbox, DatePicker, Input, Select } from 'antd';
import dayjs from 'dayjs';
import { FieldFrame } from './FieldFrame';

export type FieldKind =
  'text' | 'number' | 'date' | 'datetime' | 'textarea' | 'checkbox' | 'select' | 'custom';
export type FormValues = Record<string, unknown>;

export interface FieldOption {
  value: string | number;
  label: ReactNode;
}

export interface FieldRenderProps {
  value: unknown;
  onChange: (value: unknown) => void;
  values: FormValues;
  /** Sets another field (a picker that also fills a name, a warehouse that clears a shelf). */
  set: (key: string, value: unknown) => void;
  disabled: boolean;
  id: string;
}

/** One form field, declared. */
export interface FieldSpec {
  key: string;
  label: string;
  kind?: FieldKind;
  options?: FieldOption[];
  searchable?: boolean;
  required?: boolean;
  default?: unknown;
  placeholder?: string;
  /** Spans both columns. */
  full?: boolean;
  hint?: ReactNode;
  disabled?: boolean | ((values: FormValues) => boolean);
  /** Fixed once the record exists (edit dialogs disable it). */
  lockedOnEdit?: boolean;
  /** Shows the value as text instead of a control. */
  readOnly?: boolean;
  /** For kind "custom" (pickers and the like). */
  render?: (props: FieldRenderProps) => ReactNode;
  /** Text shown for the value in read-only mode. */
  display?: (value: unknown, values: FormValues) => ReactNode;
}

export function initialValues(fields: readonly FieldSpec[], start?: FormValues): FormValues {
  const values: FormValues = {};
  for (const f of fields)
    values[f.key] = f.default !== undefined ? f.default : f.kind === 'checkbox' ? false : '';
  return { ...values, ...start };
}

/** A required value is given unless it is missing or blank text; false and 0 count as given. */
export function isGiven(value: unknown): boolean {
  if (value === undefined || value === null) return false;
  if (typeof value === 'string') return value.trim() !== '';
  if (Array.isArray(value)) return value.length > 0;
  return true;
}

export function firstMissing(fields: readonly FieldSpec[], values: FormValues): FieldSpec | undefined {
  return fields.find((f) => f.required && !isGiven(values[f.key]));
}

export interface BodyOptions {
  /** Trim texts before sending (blank texts are left out either way). */
  trim?: boolean;
  /** An edit: an empty optional field is sent as null so that clearing it clears it. */
  clearedAsNull?: boolean;
}

/**
 * The request body: the non-empty values, numbers parsed as decimals. Empty optional fields are left
 * out of a new record; an edit (`clearedAsNull`) sends them as null, since leaving them out would keep
 * the stored value while the page says "updated".
 */
export function buildBody(fields: readonly FieldSpec[], values: FormValues, opts?: BodyOptions): FormValues {
  const body: FormValues = {};
  for (const f of fields) {
    const raw = values[f.key];
    if (!isGiven(raw)) {
      if (opts?.clearedAsNull && !f.readOnly && !f.lockedOnEdit && f.kind !== 'checkbox') body[f.key] = null;
      continue;
    }
    if (f.kind === 'number' && typeof raw === 'string') {
      const n = Number(raw.trim());
      if (Number.isFinite(n)) body[f.key] = n;
      continue;
    }
    body[f.key] = opts?.trim && typeof raw === 'string' ? raw.trim() : raw;
  }
  return body;
}

function FieldControl({
  field,
  values,
  onChange,
  id,
}: {
  field: FieldSpec;
  values: FormValues;
  onChange: (key: string, value: unknown) => void;
  id: string;
}) {
  const value = values[field.key];
  const disabled = typeof field.disabled === 'function' ? field.disabled(values) : Boolean(field.disabled);
  const set = (v: unknown) => onChange(field.key, v);
  const str = value == null ? '' : String(value);
  if (field.readOnly) {
    const shown = field.display ? field.display(value, values) : str;
    return <div id={id}>{shown === '' || shown == null ? '-' : shown}</div>;
  }
  switch (field.kind ?? 'text') {
    case 'number':
      return (
        <Input
          id={id}
          type="number"
          inputMode="decimal"
          value={str}
          disabled={disabled}
          placeholder={field.placeholder}
          onChange={(e) => set(e.target.value)}
        />
      );
    case 'textarea':
      return (
        <Input.TextArea
          id={id}
          autoSize={{ minRows: 2, maxRows: 6 }}
          value={str}
          disabled={disabled}
          placeholder={field.placeholder}
          onChange={(e) => set(e.target.value)}
        />
      );
    case 'checkbox':
      return (
        <Checkbox
          id={id}
          checked={value === true}
          disabled={disabled}
          onChange={(e) => set(e.target.checked)}
        >
          {field.placeholder}
        </Checkbox>
      );
    case 'date':
    case 'datetime': {
      const withTime = field.kind === 'datetime';
      const parsed = str ? dayjs(str) : null;
      return (
        <DatePicker
          id={id}
          showTime={withTime}
          style={{ width: '100%' }}
          disabled={disabled}
          placeholder={field.placeholder}
          value={parsed?.isValid() ? parsed : null}
          onChange={(d) => set(d ? (withTime ? d.toISOString() : d.format('YYYY-MM-DD')) : '')}
        />
      );
    }
    case 'select':
      return (
        <Select
          id={id}
          allowClear
          style={{ width: '100%' }}
          disabled={disabled}
          placeholder={field.placeholder}
          showSearch={field.searchable ? { optionFilterProp: 'label' } : false}
          value={value === '' || value == null ? undefined : (value as string | number)}
          options={field.options}
          onChange={(v) => set(v ?? '')}
        />
      );
    case 'custom':
      return <>{field.render?.({ value, onChange: set, values, set: onChange, disabled, id })}</>;
    default:
      return (
        <Input
          id={id}
          value={str}
          disabled={disabled}
          placeholder={field.placeholder}
          onChange={(e) => set(e.target.value)}
        />
      );
  }
}

export interface FormGridProps {
  fields: readonly FieldSpec[];
  values: FormValues;
  onChange: (key: string, value: unknown) => void;
  /** Two columns unless told otherwise. */
  columns?: number;
  /** Prefix for the control ids (labels point at them). */
  idPrefix?: string;
}

/** Declared fields in a grid; `full` fields span the row. Labels of required fields end with " *". */
export function FormGrid({ fields, values, onChange, columns = 2, idPrefix = 'field' }: FormGridProps) {
  return (
    <div
      style={{ display: 'grid', gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`, gap: '12px 16px' }}
    >
      {fields.map((f) => {
        const id = `${idPrefix}-${f.key}`;
        return (
          <FieldFrame
            key={f.key}
            label={f.label}
            required={f.required && !f.readOnly}
            htmlFor={id}
            error={undefined}
            style={f.full ? { gridColumn: '1 / -1' } : undefined}
          >
            <FieldControl field={f} values={values} onChange={onChange} id={id} />
            {f.hint != null && <div style={{ fontSize: 12, opacity: 0.65 }}>{f.hint}</div>}
          </FieldFrame>
        );
      })}
    </div>
  );
}
