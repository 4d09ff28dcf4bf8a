// What the creation and action dialogs of the side documents send, and what they refuse first.
import type { FormValues } from '../../shell/blocks';
import { setFields, typedNumber } from './kinds';

/** A refusal before any request: the catalogue key and its default text. */
export interface Refusal {
  key: string;
  text: string;
  vars?: Record<string, string | number>;
}

export type Checked<B> = { ok: true; body: B } | { ok: false; refusal: Refusal };

const refuse = (key: string, text: string, vars?: Refusal['vars']): { ok: false; refusal: Refusal } => ({
  ok: false,
  refusal: { key, text, vars },
});

const str = (v: unknown) => (typeof v === 'string' ? v : v == null ? '' : String(v));

export function preprocessCreate(values: FormValues): Checked<Record<string, unknown>> {
  const sku = str(values.skuId);
  if (!sku) return refuse('preprocess.selectSku', 'Please select a SKU');
  if (!str(values.warehouseId)) return refuse('preprocess.selectWarehouse', 'Please select a warehouse');
  const quantity = typedNumber(values.quantity);
  if (quantity === undefined || quantity <= 0)
    return refuse('preprocess.qtyMustPositive', 'Quantity must be greater than 0');
  const notes = [str(values.remark).trim(), `sku:${sku}`].filter((p) => p !== '').join(' | ');
  return {
    ok: true,
    body: setFields({
      preprocessKind: values.preprocessType,
      warehouseId: values.warehouseId,
      totalSkus: quantity,
      notes,
    }),
  };
}

/**
 * The result of a completed preprocess order: the passed quantity (0 when empty) must be a whole
 * number from 0 to the processed quantity, the rest failed. The remark goes with the result.
 */
export function preprocessResult(
  quantity: number | undefined,
  values: FormValues,
): Checked<{ passQty: number; failQty: number; reworkQty: number; remark?: string }> {
  const total = quantity ?? 0;
  const typed = str(values.passedQty).trim();
  const pass = typed === '' ? 0 : typedNumber(typed);
  if (pass === undefined || pass < 0 || !Number.isInteger(pass) || pass > total)
    return refuse('preprocess.passQtyInvalid', 'Passed quantity must be a whole number from 0 to {{qty}}', {
      qty: total,
    });
  const remark = str(values.resultRemark).trim();
  return {
    ok: true,
    body: { passQty: pass, failQty: total - pass, reworkQty: 0, ...(remark ? { remark } : {}) },
  };
}

/** The service's change kinds; "other" has none, so it is not offered. */
export const CHANGE_KINDS: Record<string, string> = {
  quantity: 'qty',
  price: 'price',
  delivery: 'delivery',
  cancel_line: 'cancel',
  add_line: 'add_line',
};

export function changeCreate(values: FormValues): Checked<Record<string, unknown>> {
  const po = str(values.poId).trim();
  if (!po) return refuse('change.poRequired', 'Please enter PO ID / number');
  const kind = CHANGE_KINDS[str(values.changeType)];
  if (!kind) return refuse('change.typeRequired', 'Please choose a change type');
  const value = (v: unknown) => (str(v).trim() ? { value: str(v).trim() } : undefined);
  return {
    ok: true,
    body: setFields({
      poId: po,
      changeKind: kind,
      reason: values.reason,
      beforeData: value(values.beforeValue),
      afterData: value(values.afterValue),
    }),
  };
}

export function financeCreate(values: FormValues): Checked<Record<string, unknown>> {
  const amount = typedNumber(values.amount);
  if (amount === undefined || amount <= 0)
    return refuse('finance.amountMustPositive', 'Amount must be greater than 0');
  return {
    ok: true,
    body: setFields({
      formType: values.formType,
      supplierId: values.supplierId,
      purchaseOrderId: values.poId,
      currency: values.currency,
      amount,
      invoiceDate: values.invoiceDate,
      dueDate: values.dueDate,
      remark: values.remark,
    }),
  };
}

export function paymentBody(values: FormValues): Checked<Record<string, unknown>> {
  const amount = typedNumber(values.payAmount);
  if (amount === undefined || amount <= 0)
    return refuse('finance.payAmountMustPositive', 'Payment amount must be greater than 0');
  return {
    ok: true,
    body: setFields({
      amount,
      method: values.payMethod,
      paidAt: values.paidAt,
      reference: values.reference,
      remark: values.remark,
    }),
  };
}

export interface ConsumableLine {
  key?: string;
  consumableId: string;
  quantity: string;
  unitPrice: string;
  remark: string;
}

export const emptyConsumableLine = (): ConsumableLine => ({
  consumableId: '',
  quantity: '1',
  unitPrice: '0',
  remark: '',
});

export function consumableCreate(values: FormValues): Checked<Record<string, unknown>> {
  if (!str(values.supplierId)) return refuse('consumablePurchase.selectSupplier', 'Please select a supplier');
  const lines = (Array.isArray(values.items) ? values.items : []) as ConsumableLine[];
  const items = lines.flatMap((line) => {
    const quantity = typedNumber(line.quantity);
    if (!line.consumableId || quantity === undefined || quantity <= 0) return [];
    const price = str(line.unitPrice).trim() === '' ? 0 : typedNumber(line.unitPrice);
    return [
      {
        consumableId: line.consumableId,
        quantity,
        unitPrice: price ?? 0,
        remark: str(line.remark).trim(),
      },
    ];
  });
  if (items.length === 0)
    return refuse('consumablePurchase.atLeastOneItem', 'Add at least one consumable item');
  return {
    ok: true,
    body: setFields({
      supplierId: values.supplierId,
      currency: values.currency,
      expectedDate: values.expectedDate,
      remark: values.remark,
      items,
    }),
  };
}
