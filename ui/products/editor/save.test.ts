import { describe, expect, it } from 'vitest';
import { RequestFailure } from '../../shell/blocks';
import { emptyForm, formFromInfo, type EditorForm, type MaterialInfo } from './model';
import { saveProduct, type Send } from './save';

type Call = { op: string; params?: unknown; data?: unknown };

/** A fake service: records every call; `fail` answers a status for an operation. */
function fakeSend(fail: Record<string, number> = {}) {
  const calls: Call[] = [];
  const send: Send = (op, params, data) => {
    calls.push({ op, params, data });
    if (fail[op]) return Promise.reject(new RequestFailure(fail[op], '{"message":"no"}'));
    if (op === 'materialCreate') return Promise.resolve({ id: 'm-new' });
    if (op === 'offerCreate') return Promise.resolve({ id: `ssr-${calls.length}` });
    return Promise.resolve(null);
  };
  return { send, calls, ops: () => calls.map((c) => c.op) };
}

const info: MaterialInfo = {
  material: { id: 'm-1', skuCode: 'A-1', materialKind: 'assembly', pkgQty: 12 },
  assemblyList: [{ childSkuId: 'm-2', childSkuCode: 'B', quantity: 2, wastePct: 5 }],
  consumableList: [{ childSkuId: 'm-3', quantity: 1, wastePct: 2 }],
  supplierList: [
    {
      id: 'ssr-1',
      supplierId: 'sup-1',
      unitPrice: 9,
      moq: 10,
      deliveryCycleDays: 7,
      isDefault: true,
      tiers: [{ id: 'tier-1', minQty: 10, maxQty: null, unitPrice: 8 }],
    },
  ],
  itemDim: { lengthCm: 1 },
};

function filled(): EditorForm {
  const form = emptyForm();
  form.basic = { ...form.basic, sku: ' N-1 ', materialKind: 'assembly', assemblyTimeMinutes: '3' };
  form.assembly = [{ childSkuId: 'm-2', quantity: '2', wastePct: '1' }];
  form.consumables = [{ childSkuId: 'm-3', quantity: '1', wastePct: '' }];
  form.purchase = [
    { supplierId: 'sup-1', unitPrice: '5', moq: '', leadTime: '', isDefault: false, tiers: [] },
    {
      supplierId: 'sup-2',
      unitPrice: '4',
      moq: '3',
      leadTime: '9',
      isDefault: true,
      tiers: [{ minQty: '100', maxQty: '', unitPrice: '3.5' }],
    },
  ];
  form.itemDim.weightKg = '0.5';
  form.cartonDim.perCarton = '24';
  form.logistics = { cycleDays: '40', alertDays: '', customsName: '杯子', hsCode: '', declaredValue: '2' };
  return form;
}

describe('saving a new product', () => {
  it('creates it and then runs every step in order, with the default line setting the price', async () => {
    const fake = fakeSend();
    const result = await saveProduct(fake.send, filled(), { form: null, stored: null });
    expect(result).toEqual({ id: 'm-new', failures: [] });
    expect(fake.ops()).toEqual([
      'materialCreate',
      'assemblyTemplateCreate',
      'consumablesSave',
      'stockCycleCreate',
      'dimsSave',
      'customsCreate',
      'offerCreate',
      'offerCreate',
      'tierCreate',
      'priceSave',
    ]);
    const body = (op: string) => fake.calls.find((c) => c.op === op)?.data;
    expect(body('materialCreate')).toMatchObject({ sku: 'N-1', assemblyTimeMinutes: 3 });
    expect(body('assemblyTemplateCreate')).toEqual({
      parentSkuId: 'm-new',
      components: [{ childSkuId: 'm-2', quantity: 2, wastePct: 1 }],
    });
    expect(body('stockCycleCreate')).toEqual({ skuId: 'm-new', cycleDays: 40 });
    expect(body('dimsSave')).toEqual([{ skuId: 'm-new', weightKg: 0.5, cartonDim: { perCarton: 24 } }]);
    expect(body('customsCreate')).toEqual({
      skuId: 'm-new',
      declaredCurrency: 'USD',
      declaredNameCn: '杯子',
      declaredValue: 2,
    });
    expect(body('priceSave')).toEqual([{ skuId: 'm-new', unitPrice: 4 }]);
    expect(fake.calls.filter((c) => c.op === 'offerCreate').map((c) => c.data)).toEqual([
      {
        supplierId: 'sup-1',
        skuId: 'm-new',
        unitPrice: 5,
        moq: null,
        deliveryCycleDays: null,
        isDefault: false,
      },
      { supplierId: 'sup-2', skuId: 'm-new', unitPrice: 4, moq: 3, deliveryCycleDays: 9, isDefault: true },
    ]);
  });

  it.each([
    ['assemblyTemplateCreate', 'assembly', 400],
    ['assemblyTemplateCreate', 'assembly', 500],
    ['stockCycleCreate', 'stockCycle', 500],
    ['offerCreate', 'purchase', 409],
  ])('records a failing %s as "HTTP %s" and still runs the other steps', async (op, step, status) => {
    const fake = fakeSend({ [op]: status });
    const result = await saveProduct(fake.send, filled(), { form: null, stored: null });
    expect(result.failures).toEqual([{ step, message: `HTTP ${status}` }]);
    expect(fake.ops()).toContain('dimsSave');
    expect(fake.ops()).toContain('customsCreate');
  });

  it('stops before any step when the product itself fails', async () => {
    const fake = fakeSend({ materialCreate: 400 });
    await expect(saveProduct(fake.send, filled(), { form: null, stored: null })).rejects.toThrow();
    expect(fake.ops()).toEqual(['materialCreate']);
  });
});

describe('saving an edited product', () => {
  const stored = {
    stockCycle: { id: 'sc-9', skuId: 'm-1', cycleDays: 30 },
    customs: { id: 'cd-9', hsCode: '1' },
  };
  const loadedForm = formFromInfo(info, stored);

  it('keeps the stored waste, tiers and setting: an unchanged form rewrites nothing it loaded', async () => {
    expect(loadedForm.assembly[0].wastePct).toBe('5');
    expect(loadedForm.cartonDim.perCarton).toBe('12');
    expect(loadedForm.logistics.cycleDays).toBe('30');
    const fake = fakeSend();
    const result = await saveProduct(fake.send, loadedForm, { form: loadedForm, stored }, 'm-1');
    expect(result.failures).toEqual([]);
    expect(fake.ops()).toEqual([
      'materialUpdate',
      'stockCycleUpdate',
      'dimsSave',
      'customsUpdate',
      'offerUpdate',
      'priceSave',
    ]);
    expect(fake.calls[1]).toMatchObject({ params: { id: 'sc-9' }, data: { cycleDays: 30, alertDays: null } });
  });

  it('replaces a changed template and tiers, and clears emptied consumables', async () => {
    const form = structuredClone(loadedForm);
    form.assembly[0].quantity = '3';
    form.consumables = [];
    form.purchase[0].tiers = [{ minQty: '50', maxQty: '99', unitPrice: '7' }];
    const fake = fakeSend();
    await saveProduct(fake.send, form, { form: loadedForm, stored }, 'm-1');
    expect(fake.ops().slice(0, 4)).toEqual([
      'materialUpdate',
      'assemblyTemplateDelete',
      'assemblyTemplateCreate',
      'consumablesClear',
    ]);
    expect(fake.calls.find((c) => c.op === 'consumablesClear')?.data).toEqual(['m-1']);
    expect(fake.calls.find((c) => c.op === 'tierDelete')?.params).toEqual({ id: 'tier-1' });
    expect(fake.calls.find((c) => c.op === 'tierCreate')?.data).toEqual({
      relationId: 'ssr-1',
      minQty: 50,
      maxQty: 99,
      unitPrice: 7,
    });
  });

  it('after a failed load writes no consumables or settings it never saw, and says so', async () => {
    const form = structuredClone(loadedForm);
    const fake = fakeSend();
    const result = await saveProduct(fake.send, form, { form: null, stored: null }, 'm-1');
    expect(fake.ops()).not.toContain('consumablesSave');
    expect(fake.ops()).not.toContain('consumablesClear');
    expect(fake.ops()).not.toContain('stockCycleCreate');
    expect(result.failures.map((f) => f.step)).toEqual(['consumables', 'stockCycle', 'customs']);
  });

  it('moves an offer to another supplier by replacing it', async () => {
    const form = structuredClone(loadedForm);
    form.purchase[0].supplierId = 'sup-7';
    const fake = fakeSend();
    await saveProduct(fake.send, form, { form: loadedForm, stored }, 'm-1');
    const ops = fake.ops();
    expect(ops.slice(ops.indexOf('offerDelete'))).toEqual([
      'offerDelete',
      'offerCreate',
      'tierCreate',
      'priceSave',
    ]);
  });
});
