import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import type { ChipTone } from '../../shell/blocks';

export type TextVars = Record<string, string | number | undefined>;

/** Texts of the dispatch screens ("vezade-warehouse", `dispatchOversea.*`), with their defaults. */
export function useDispatchText() {
  const { t } = useTranslation('vezade-warehouse');
  return useCallback(
    (key: string, defaultValue: string, vars?: TextVars) =>
      t(`dispatchOversea.${key}`, { defaultValue, ...vars }),
    [t],
  );
}
export type DispatchText = ReturnType<typeof useDispatchText>;

export interface DispatchForm {
  id: string;
  formNo?: string;
  fromWarehouseId?: string;
  toWarehouseId?: string;
  country?: string;
  remark?: string;
  boxNum?: number;
  auditStatus?: number;
  creator?: string;
  createDate?: string;
  arrivalTime?: string | null;
}

export interface DispatchEntry {
  id?: string;
  sellerSku?: string;
  fnsku?: string;
  amount?: number | string;
  [field: string]: unknown;
}

export interface BoxCase {
  id: string;
  sku: string;
  quantity: number;
}

export interface DispatchBox {
  id: string;
  boxNum: number;
  length?: number;
  width?: number;
  height?: number;
  unit?: string;
  weight?: number;
  wunit?: string;
  cases?: BoxCase[];
}

export interface DispatchTrans {
  orderNum?: string;
  companyId?: string;
  channelId?: string;
  transTypeId?: string;
  wtype?: number;
  singlePrice?: number;
  transWeight?: number;
  wunit?: string;
  otherFee?: number;
  remark?: string;
}

export interface DispatchDetail {
  form: DispatchForm;
  entries: DispatchEntry[];
  boxes: DispatchBox[];
  trans: DispatchTrans | null;
}

/** Audit statuses: the label (the same English word in both languages) and the chip tone. */
export const AUDIT_STATUSES: Record<number, { label: string; tone: ChipTone }> = {
  0: { label: 'draft', tone: 'neutral' },
  1: { label: 'submitted', tone: 'warning' },
  2: { label: 'approved', tone: 'success' },
  9: { label: 'rejected', tone: 'error' },
};

export const auditOf = (form: DispatchForm): number => form.auditStatus ?? 0;

/** The form's number, else the first 8 characters of its id. */
export const formName = (form: { formNo?: string; formId?: string; id?: string }): string =>
  form.formNo || (form.id ?? form.formId ?? '').slice(0, 8);

export const head = (value: unknown, n: number): string =>
  value == null || value === '' ? '-' : String(value).slice(0, n);

/** The next box number: one more than the highest number in use (a deleted box leaves a gap). */
export function nextBoxNumber(boxes: readonly DispatchBox[]): number {
  return boxes.reduce((max, b) => Math.max(max, Number(b.boxNum) || 0), 0) + 1;
}

/** A typed number; empty or not a number counts 0. */
export function numberOrZero(value: unknown): number {
  const n = Number(String(value ?? '').trim());
  return String(value ?? '').trim() !== '' && Number.isFinite(n) ? n : 0;
}

/** Logistics total: price × weight + other fee, each empty or non-numeric field counting 0. */
export function logisticsTotal(price: unknown, weight: unknown, other: unknown): number {
  return numberOrZero(price) * numberOrZero(weight) + numberOrZero(other);
}
