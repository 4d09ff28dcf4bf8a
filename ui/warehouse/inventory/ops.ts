// The inventory operations: what each one sends, and the checks made before anything is sent. Texts
// are the catalogue's (`inventoryOps.*`); the defaults here are the Chinese ones.
import { fillText } from '../../shell/blocks';
import type { TextVars, WarehouseText } from '../common';

/** Without a catalogue: the default text, its placeholders filled. */
const defaultsOnly: WarehouseText = (_key: string, fallback: string, vars?: TextVars) =>
  fillText(fallback, vars ?? {});

export type OperationKey =
  'receive' | 'qc' | 'defective-to-available' | 'transfer-out' | 'transfer-in' | 'adjust' | 'cost';

export interface OperationSpec {
  key: OperationKey;
  /** Default texts of `inventoryOps.op.{key}` and `inventoryOps.opDescription.{key}`. */
  label: string;
  description: string;
  /** Which number the form asks for. */
  amount: 'quantity' | 'target' | 'costs';
}

export const OPERATIONS: readonly OperationSpec[] = [
  { key: 'receive', label: '收货入库', description: '可用 +q,可选入待检', amount: 'quantity' },
  { key: 'qc', label: '质检', description: '待检 → 可用/次品', amount: 'quantity' },
  { key: 'defective-to-available', label: '次品转可用', description: '次品 → 可用', amount: 'quantity' },
  { key: 'transfer-out', label: '调拨出库', description: '可用 → 调拨在途', amount: 'quantity' },
  { key: 'transfer-in', label: '调拨入库', description: '调拨在途 → 可用', amount: 'quantity' },
  { key: 'adjust', label: '调整单', description: '设定目标可用数', amount: 'target' },
  { key: 'cost', label: '成本补录', description: '采购单价/费用/头程/单位成本', amount: 'costs' },
];

/** Default text of `inventoryOps.cost.{key}`. */
export const COST_FIELDS = [
  ['purchaseUnitCost', '采购单价'],
  ['unitFee', '单位费用'],
  ['landedCost', '头程分摊'],
  ['unitCost', '单位库存成本'],
] as const;
export type CostField = (typeof COST_FIELDS)[number][0];

/** The form as typed: numbers stay text until checked. */
export interface OpsForm {
  warehouseId: string;
  skuId: string;
  shelfId: string;
  quantity: string;
  toQc: boolean;
  result: 'pass' | 'reject';
  targetQuantity: string;
  costs: Record<CostField, string>;
  reason: string;
}

export const emptyOpsForm = (): OpsForm => ({
  warehouseId: '',
  skuId: '',
  shelfId: '',
  ...clearedAmounts(),
});

/** What success and a change of operation clear; warehouse, SKU and shelf stay. */
export function clearedAmounts(): Omit<OpsForm, 'warehouseId' | 'skuId' | 'shelfId'> {
  return {
    quantity: '',
    toQc: false,
    result: 'pass',
    targetQuantity: '',
    costs: { purchaseUnitCost: '', unitFee: '', landedCost: '', unitCost: '' },
    reason: '',
  };
}

const MAX_QUANTITY = 1_000_000_000;

/** A whole number of at least `min` typed in a field, or undefined. */
function wholeNumber(text: string, min: number): number | undefined {
  const t = text.trim();
  if (!/^-?\d+$/.test(t)) return undefined;
  const n = Number(t);
  return n >= min && n <= MAX_QUANTITY ? n : undefined;
}

function costNumber(text: string): number | undefined {
  const t = text.trim();
  if (!/^\d+(\.\d+)?$/.test(t)) return undefined;
  return Number(t);
}

export type OpsCheck = { ok: true; body: Record<string, unknown> } | { ok: false; message: string };

export const opLabel = (text: WarehouseText, op: OperationSpec) =>
  text(`inventoryOps.op.${op.key}`, op.label);
export const opDescription = (text: WarehouseText, op: OperationSpec) =>
  text(`inventoryOps.opDescription.${op.key}`, op.description);
export const costLabel = (text: WarehouseText, key: CostField, label: string) =>
  text(`inventoryOps.cost.${key}`, label);

/** Checks the form for one operation and builds its body; nothing empty or out of range is sent. */
export function buildOpsBody(op: OperationSpec, form: OpsForm, text: WarehouseText = defaultsOnly): OpsCheck {
  const refuse = (key: string, fallback: string, vars?: TextVars): OpsCheck => ({
    ok: false,
    message: text(`inventoryOps.${key}`, fallback, vars),
  });
  if (!form.warehouseId || !form.skuId) return refuse('needWarehouseSku', '请选择仓库和 SKU');
  const body: Record<string, unknown> = { warehouseId: form.warehouseId, skuId: form.skuId };
  if (op.amount !== 'costs' && form.shelfId) body.shelfId = form.shelfId;
  if (form.reason.trim()) body.reason = form.reason.trim();
  if (op.amount === 'quantity') {
    const quantity = wholeNumber(form.quantity, 1);
    if (quantity === undefined) return refuse('needQuantity', '请填写数量(不小于 1 的整数)');
    body.quantity = quantity;
    if (op.key === 'receive') body.toQc = form.toQc;
    if (op.key === 'qc') body.result = form.result;
  } else if (op.amount === 'target') {
    const target = wholeNumber(form.targetQuantity, 0);
    if (target === undefined) return refuse('needTarget', '请填写目标可用数(不小于 0 的整数)');
    body.targetQuantity = target;
  } else {
    for (const [key, label] of COST_FIELDS) {
      const typed = form.costs[key];
      if (!typed.trim()) continue;
      const value = costNumber(typed);
      if (value === undefined) {
        return refuse('costInvalid', '{{label}}必须是不小于 0 的数字', {
          label: costLabel(text, key, label),
        });
      }
      body[key] = value;
    }
    if (!COST_FIELDS.some(([key]) => key in body)) return refuse('needCost', '请至少填写一项成本');
  }
  return { ok: true, body };
}

/** The failure notice: the answer's message, else the status. */
export function opsFailureText(status: number, bodyText: string, text: WarehouseText = defaultsOnly): string {
  try {
    const answer = JSON.parse(bodyText) as { message?: unknown };
    if (answer && typeof answer.message === 'string' && answer.message) return answer.message;
  } catch {
    // not JSON: fall through to the status
  }
  return text('inventoryOps.failed', '操作失败: {{status}}', { status });
}
