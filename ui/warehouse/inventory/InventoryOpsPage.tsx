// Inventory operations: state changes of the ledger and cost entry, one form for all seven.
import { useState } from 'react';
import { Button, Checkbox, Flex, Input, Select, Typography } from 'antd';
import {
  FieldFrame,
  PageFrame,
  PageHeader,
  ProductPicker,
  RequestFailure,
  ShelfPicker,
  WarehousePicker,
  errorText,
  sendRequest,
  toast,
  useBlocksApi,
} from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import {
  COST_FIELDS,
  OPERATIONS,
  buildOpsBody,
  clearedAmounts,
  costLabel,
  emptyOpsForm,
  opDescription,
  opLabel,
  opsFailureText,
  type OperationSpec,
  type OpsForm,
} from './ops';

const FIELD_WIDTH = 320;

export default function InventoryOpsPage() {
  const api = useBlocksApi();
  const text = useWarehouseText();
  const [op, setOp] = useState<OperationSpec>(OPERATIONS[0]);
  const [form, setForm] = useState<OpsForm>(emptyOpsForm);
  const [busy, setBusy] = useState(false);
  const set = (patch: Partial<OpsForm>) => setForm((f) => ({ ...f, ...patch }));

  const choose = (next: OperationSpec) => {
    setOp(next);
    setForm((f) => ({ ...f, ...clearedAmounts() }));
  };

  const submit = async () => {
    const check = buildOpsBody(op, form, text);
    if (!check.ok) {
      // Nothing is sent; the form stays as typed.
      toast.error(check.message);
      return;
    }
    setBusy(true);
    try {
      await sendRequest(api, warehouseRequest('inventoryOperation', { operation: op.key }, check.body));
      toast.success(text('inventoryOps.succeeded', '操作成功'));
      setForm((f) => ({ ...f, ...clearedAmounts() }));
    } catch (e) {
      toast.error(e instanceof RequestFailure ? opsFailureText(e.status, e.bodyText, text) : errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <PageFrame testId="inventory-ops">
      <PageHeader
        title={text('inventoryOps.title', '库存操作')}
        description={text(
          'inventoryOps.description',
          '多状态量台账状态流转与成本补录,每笔写 inventory_record + inventory_his。',
        )}
      />
      <Flex wrap gap={8} role="group" aria-label={text('inventoryOps.operations', '操作类型')}>
        {OPERATIONS.map((o) => (
          <Button
            key={o.key}
            type={o.key === op.key ? 'primary' : 'default'}
            aria-pressed={o.key === op.key}
            onClick={() => choose(o)}
          >
            {opLabel(text, o)}
          </Button>
        ))}
      </Flex>
      <Typography.Paragraph type="secondary" style={{ margin: '12px 0' }} data-testid="ops-description">
        {opDescription(text, op)}
      </Typography.Paragraph>
      <Flex vertical gap={12} style={{ maxWidth: FIELD_WIDTH }}>
        <WarehousePicker
          id="ops-warehouse"
          required
          value={form.warehouseId || null}
          onChange={(id) => set({ warehouseId: id ?? '', shelfId: '' })}
        />
        <ProductPicker
          id="ops-sku"
          required
          value={form.skuId || null}
          onChange={(id) => set({ skuId: id ?? '' })}
        />
        {op.amount === 'quantity' && (
          <>
            <ShelfPicker
              id="ops-shelf"
              label={text('inventoryOps.shelf', '库位(可选)')}
              warehouseId={form.warehouseId || null}
              value={form.shelfId || null}
              onChange={(id) => set({ shelfId: id ?? '' })}
            />
            <FieldFrame label={text('inventoryOps.quantity', '数量')} htmlFor="ops-quantity" required>
              <Input
                id="ops-quantity"
                type="number"
                min={1}
                step={1}
                value={form.quantity}
                onChange={(e) => set({ quantity: e.target.value })}
              />
            </FieldFrame>
          </>
        )}
        {op.key === 'receive' && (
          <Checkbox checked={form.toQc} onChange={(e) => set({ toQc: e.target.checked })}>
            {text('inventoryOps.toQc', '收货入待检(质检后再入可用)')}
          </Checkbox>
        )}
        {op.key === 'qc' && (
          <FieldFrame label={text('inventoryOps.result', '质检结果')} htmlFor="ops-result">
            <Select
              id="ops-result"
              value={form.result}
              onChange={(result: OpsForm['result']) => set({ result })}
              options={[
                { value: 'pass', label: text('inventoryOps.resultPass', '合格(入可用)') },
                { value: 'reject', label: text('inventoryOps.resultReject', '不合格(入次品)') },
              ]}
            />
          </FieldFrame>
        )}
        {op.amount === 'target' && (
          <FieldFrame label={text('inventoryOps.target', '目标可用数')} htmlFor="ops-target" required>
            <Input
              id="ops-target"
              type="number"
              min={0}
              step={1}
              value={form.targetQuantity}
              onChange={(e) => set({ targetQuantity: e.target.value })}
            />
          </FieldFrame>
        )}
        {op.amount === 'costs' &&
          COST_FIELDS.map(([key, label]) => (
            <FieldFrame key={key} label={costLabel(text, key, label)} htmlFor={`ops-${key}`}>
              <Input
                id={`ops-${key}`}
                type="number"
                min={0}
                value={form.costs[key]}
                onChange={(e) => set({ costs: { ...form.costs, [key]: e.target.value } })}
              />
            </FieldFrame>
          ))}
        <FieldFrame label={text('inventoryOps.reason', '备注(可选)')} htmlFor="ops-reason">
          <Input id="ops-reason" value={form.reason} onChange={(e) => set({ reason: e.target.value })} />
        </FieldFrame>
        <div>
          <Button type="primary" disabled={busy} onClick={() => void submit()}>
            {text('inventoryOps.submit', '提交')}
          </Button>
        </div>
      </Flex>
    </PageFrame>
  );
}
