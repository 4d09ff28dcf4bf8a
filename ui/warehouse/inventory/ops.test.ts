import { describe, expect, it } from 'vitest';
import {
  OPERATIONS,
  buildOpsBody,
  emptyOpsForm,
  opsFailureText,
  type OperationKey,
  type OpsForm,
} from './ops';

const op = (key: OperationKey) => OPERATIONS.find((o) => o.key === key)!;
const form = (patch: Partial<OpsForm> = {}): OpsForm => ({
  ...emptyOpsForm(),
  warehouseId: 'wh-1',
  skuId: 'm-1',
  ...patch,
});

describe('inventory operation form', () => {
  it.each([
    // operation, form, expected body (or refusal message)
    ['receive', { quantity: '5' }, { quantity: 5, toQc: false }],
    [
      'receive',
      { quantity: ' 5 ', toQc: true, shelfId: 'sh-1' },
      { quantity: 5, toQc: true, shelfId: 'sh-1' },
    ],
    ['receive', { quantity: '' }, '请填写数量(不小于 1 的整数)'],
    ['receive', { quantity: '0' }, '请填写数量(不小于 1 的整数)'],
    ['receive', { quantity: '-2' }, '请填写数量(不小于 1 的整数)'],
    ['receive', { quantity: '1.5' }, '请填写数量(不小于 1 的整数)'],
    ['receive', { quantity: '1e3' }, '请填写数量(不小于 1 的整数)'],
    ['receive', { quantity: '99999999999' }, '请填写数量(不小于 1 的整数)'],
    ['qc', { quantity: '3', result: 'reject' }, { quantity: 3, result: 'reject' }],
    ['transfer-out', { quantity: '2', reason: ' 补货 ' }, { quantity: 2, reason: '补货' }],
    ['adjust', { targetQuantity: '0' }, { targetQuantity: 0 }],
    ['adjust', { targetQuantity: '12' }, { targetQuantity: 12 }],
    // An empty target must not become 0 (it would wipe the available stock).
    ['adjust', { targetQuantity: '' }, '请填写目标可用数(不小于 0 的整数)'],
    ['adjust', { targetQuantity: '-1' }, '请填写目标可用数(不小于 0 的整数)'],
    [
      'cost',
      { costs: { purchaseUnitCost: '12.5', unitFee: '', landedCost: '0', unitCost: '' } },
      { purchaseUnitCost: 12.5, landedCost: 0 },
    ],
    [
      'cost',
      { costs: { purchaseUnitCost: '', unitFee: '', landedCost: '', unitCost: '' } },
      '请至少填写一项成本',
    ],
    [
      'cost',
      { costs: { purchaseUnitCost: '-1', unitFee: '', landedCost: '', unitCost: '' } },
      '采购单价必须是不小于 0 的数字',
    ],
    ['receive', { warehouseId: '', quantity: '5' }, '请选择仓库和 SKU'],
    ['cost', { skuId: '' }, '请选择仓库和 SKU'],
  ] as const)('%s with %j', (key, patch, expected) => {
    const check = buildOpsBody(op(key), form(patch as Partial<OpsForm>));
    if (typeof expected === 'string') {
      expect(check).toEqual({ ok: false, message: expected });
    } else {
      expect(check).toEqual({ ok: true, body: { warehouseId: 'wh-1', skuId: 'm-1', ...expected } });
    }
  });

  it('never sends the shelf with a cost entry', () => {
    const check = buildOpsBody(
      op('cost'),
      form({ shelfId: 'sh-1', costs: { purchaseUnitCost: '', unitFee: '1', landedCost: '', unitCost: '' } }),
    );
    expect(check.ok && 'shelfId' in check.body).toBe(false);
  });

  it.each([
    [
      400,
      '{"message":"VM-1 在 深圳仓 的可用库存不足（可用 1，需要 2）"}',
      'VM-1 在 深圳仓 的可用库存不足（可用 1，需要 2）',
    ],
    [500, '{"error":"x"}', '操作失败: 500'],
    [502, 'Bad Gateway', '操作失败: 502'],
    [500, '', '操作失败: 500'],
  ])('failure %i %s reads %s', (status, body, text) => expect(opsFailureText(status, body)).toBe(text));
});
