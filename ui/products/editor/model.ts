// The full product editor's form: how the information bundle fills it and what each save step sends.
import { formOf, writeBody, type QuickForm } from '../local-products/rules';
import type { Material } from '../local-products/types';

export interface Tier {
  key?: string;
  /** The stored tier, when it came from one. */
  id?: string;
  minQty: string;
  /** Empty: no upper bound. */
  maxQty: string;
  unitPrice: string;
}

export interface ComponentLine {
  key?: string;
  childSkuId: string;
  childSkuCode?: string;
  quantity: string;
  wastePct: string;
}

export interface PurchaseLine {
  key?: string;
  /** The stored supplier offer, when the line came from one. */
  offerId?: string;
  supplierId: string;
  unitPrice: string;
  moq: string;
  /** Empty: none. */
  leadTime: string;
  isDefault: boolean;
  tiers: Tier[];
}

export interface Dims {
  lengthCm: string;
  widthCm: string;
  heightCm: string;
  weightKg: string;
}

export interface EditorForm {
  basic: QuickForm & { assemblyTimeMinutes: string };
  assembly: ComponentLine[];
  purchase: PurchaseLine[];
  itemDim: Dims;
  packageDim: Dims;
  cartonDim: Dims & { perCarton: string };
  consumables: ComponentLine[];
  logistics: {
    cycleDays: string;
    alertDays: string;
    customsName: string;
    hsCode: string;
    declaredValue: string;
  };
}

type Row = Record<string, unknown>;

export interface MaterialInfo {
  material?: Material & Row;
  tagList?: { tagId: string; tagName?: string; tagColor?: string }[];
  assemblyList?: Row[];
  consumableList?: Row[];
  supplierList?: Row[];
  stepWisePrice?: Row[];
  customs?: Row[];
  parentList?: Row[];
  itemDim?: Row;
  packageDim?: Row;
  cartonDim?: Row;
}

/** What the editor found stored besides the bundle: the product's stock cycle and customs records. */
export interface StoredRecords {
  stockCycle?: Row | null;
  customs?: Row | null;
}

const s = (v: unknown) => (v === undefined || v === null ? '' : String(v));
const noDims = (): Dims => ({ lengthCm: '', widthCm: '', heightCm: '', weightKg: '' });
const dimsOf = (row: Row | undefined): Dims => ({
  lengthCm: s(row?.lengthCm),
  widthCm: s(row?.widthCm),
  heightCm: s(row?.heightCm),
  weightKg: s(row?.weightKg),
});

export function emptyForm(): EditorForm {
  return {
    basic: { ...formOf(null), assemblyTimeMinutes: '' },
    assembly: [],
    purchase: [],
    itemDim: noDims(),
    packageDim: noDims(),
    cartonDim: { ...noDims(), perCarton: '' },
    consumables: [],
    logistics: { cycleDays: '', alertDays: '', customsName: '', hsCode: '', declaredValue: '' },
  };
}

const lineOf = (row: Row): ComponentLine => ({
  childSkuId: s(row.childSkuId),
  childSkuCode: s(row.childSkuCode) || s(row.childSkuId),
  quantity: s(row.quantity ?? 1),
  // The stored waste is kept: writing 0 back would overwrite what was set elsewhere.
  wastePct: s(row.wastePct ?? 0),
});

export function formFromInfo(info: MaterialInfo, stored: StoredRecords = {}): EditorForm {
  const m = info.material;
  const form = emptyForm();
  form.basic = { ...formOf(m ?? null), assemblyTimeMinutes: s(m?.assemblyTimeMinutes) };
  form.assembly = (info.assemblyList ?? []).map(lineOf);
  form.consumables = (info.consumableList ?? []).map(lineOf);
  form.purchase = (info.supplierList ?? []).map((row) => ({
    offerId: s(row.id) || undefined,
    supplierId: s(row.supplierId),
    unitPrice: s(row.unitPrice),
    moq: s(row.moq),
    leadTime: s(row.deliveryCycleDays),
    isDefault: row.isDefault === true,
    tiers: ((row.tiers as Row[] | undefined) ?? []).map((t) => ({
      id: s(t.id) || undefined,
      minQty: s(t.minQty),
      maxQty: s(t.maxQty),
      unitPrice: s(t.unitPrice),
    })),
  }));
  form.itemDim = dimsOf(info.itemDim);
  form.packageDim = dimsOf(info.packageDim);
  form.cartonDim = { ...dimsOf(info.cartonDim), perCarton: s(info.cartonDim?.perCarton ?? m?.pkgQty) };
  const cycle = stored.stockCycle;
  const customs = stored.customs;
  form.logistics = {
    cycleDays: s(cycle?.cycleDays),
    alertDays: s(cycle?.alertDays),
    customsName: s(customs?.declaredNameCn),
    hsCode: s(customs?.hsCode),
    declaredValue: s(customs?.declaredValue),
  };
  return form;
}

/** A typed number, or undefined when empty or not a number. */
export function numberOf(text: string): number | undefined {
  const t = text.trim();
  if (t === '') return undefined;
  const n = Number(t);
  return Number.isFinite(n) ? n : undefined;
}

export function productBody(form: EditorForm): Record<string, unknown> {
  const body = writeBody(form.basic);
  const minutes = numberOf(form.basic.assemblyTimeMinutes);
  if (minutes !== undefined) body.assemblyTimeMinutes = minutes;
  return body;
}

const linesBody = (lines: readonly ComponentLine[]) =>
  lines
    .filter((l) => l.childSkuId && (numberOf(l.quantity) ?? 0) > 0)
    .map((l) => ({
      childSkuId: l.childSkuId,
      quantity: numberOf(l.quantity) as number,
      wastePct: numberOf(l.wastePct) ?? 0,
    }));

export const assemblyBody = (id: string, form: EditorForm) => ({
  parentSkuId: id,
  components: linesBody(form.assembly),
});
export const consumableLines = (form: EditorForm) => linesBody(form.consumables);

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);
export const assemblyChanged = (form: EditorForm, loaded: EditorForm | null) =>
  !same(linesBody(form.assembly), loaded ? linesBody(loaded.assembly) : []);
export const consumablesChanged = (form: EditorForm, loaded: EditorForm | null) =>
  !same(linesBody(form.consumables), loaded ? linesBody(loaded.consumables) : []);

function filledDims<K extends string>(dims: Record<K, string>, keys: readonly K[]): Record<string, number> {
  const out: Record<string, number> = {};
  for (const key of keys) {
    const n = numberOf(dims[key]);
    if (n !== undefined) out[key] = n;
  }
  return out;
}
const DIM_KEYS = ['lengthCm', 'widthCm', 'heightCm', 'weightKg'] as const;

/** The one entry of the dimension copy, or null when no dimension is filled. */
export function dimsBody(id: string, form: EditorForm): Record<string, unknown>[] | null {
  const item = filledDims(form.itemDim, DIM_KEYS);
  const pkg = filledDims(form.packageDim, DIM_KEYS);
  const carton = filledDims(form.cartonDim, [...DIM_KEYS, 'perCarton'] as const);
  const any = [item, pkg, carton].some((d) => Object.keys(d).length > 0);
  if (!any) return null;
  return [
    {
      skuId: id,
      ...item,
      ...(Object.keys(pkg).length ? { packageDim: pkg } : {}),
      ...(Object.keys(carton).length ? { cartonDim: carton } : {}),
    },
  ];
}

export function stockCycleBody(id: string, form: EditorForm): Record<string, unknown> | null {
  const days = numberOf(form.logistics.cycleDays);
  if (days === undefined) return null;
  const alert = numberOf(form.logistics.alertDays);
  return { skuId: id, cycleDays: days, ...(alert !== undefined ? { alertDays: alert } : {}) };
}

/** The customs fields as a declaration body, or null when none is filled. */
export function customsBody(form: EditorForm): Record<string, unknown> | null {
  const { customsName, hsCode, declaredValue } = form.logistics;
  const body: Record<string, unknown> = {};
  if (customsName.trim()) body.declaredNameCn = customsName.trim();
  if (hsCode.trim()) body.hsCode = hsCode.trim();
  const value = numberOf(declaredValue);
  if (value !== undefined) body.declaredValue = value;
  return Object.keys(body).length ? body : null;
}

/** The line whose price is the product's default purchase price: the default one, else the first. */
export function priceLine(lines: readonly PurchaseLine[]): PurchaseLine | undefined {
  return lines.find((l) => l.isDefault) ?? lines[0];
}

/** One supplier offer as the supplier calls take it. */
export function offerBody(id: string, line: PurchaseLine): Record<string, unknown> {
  return {
    supplierId: line.supplierId,
    skuId: id,
    unitPrice: numberOf(line.unitPrice) ?? null,
    moq: numberOf(line.moq) ?? null,
    deliveryCycleDays: numberOf(line.leadTime) ?? null,
    isDefault: line.isDefault,
  };
}

export function tierBodies(relationId: string, tiers: readonly Tier[]): Record<string, unknown>[] {
  return tiers
    .filter((t) => numberOf(t.minQty) !== undefined && numberOf(t.unitPrice) !== undefined)
    .map((t) => ({
      relationId,
      minQty: numberOf(t.minQty),
      ...(numberOf(t.maxQty) !== undefined ? { maxQty: numberOf(t.maxQty) } : {}),
      unitPrice: numberOf(t.unitPrice),
    }));
}

export const tiersChanged = (line: PurchaseLine, loaded: PurchaseLine | undefined) =>
  !same(tierBodies('', line.tiers), tierBodies('', loaded?.tiers ?? []));

/** Switching one line's default on switches every other line's off. */
export function setDefault(lines: readonly PurchaseLine[], key: string, on: boolean): PurchaseLine[] {
  return lines.map((l) => (l.key === key ? { ...l, isDefault: on } : on ? { ...l, isDefault: false } : l));
}

export function newPurchaseLine(existing: readonly PurchaseLine[]): PurchaseLine {
  return {
    supplierId: '',
    unitPrice: '',
    moq: '',
    leadTime: '',
    isDefault: existing.length === 0,
    tiers: [],
  };
}
