// Stock-takings: the list by status, creation, start, the count grid, completion (which adjusts the
// inventory by the counted differences) and cancellation.
import { useState } from 'react';
import { Tag } from 'antd';
import {
  FormDialog,
  ListBlock,
  StatusActionButtons,
  StatusChip,
  WarehousePicker,
  errorText,
  formatLocalDate,
  sendRequest,
  toast,
  useBlocksApi,
  type ChipTone,
  type ListContext,
  type StatusActions,
  type TableColumn,
} from '../../shell/blocks';
import { useWarehouseText, type WarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { CountDialog, type CountTarget } from './CountDialog';

export interface StockTaking {
  id: string;
  takingNo?: string;
  warehouseId?: string;
  warehouseName?: string;
  scope?: string;
  totalSkus?: number;
  countedSkus?: number;
  varianceCount?: number;
  status?: string;
  createdAt?: string;
  notes?: string;
}

const STATUSES: readonly (readonly [string, string, ChipTone])[] = [
  ['draft', 'Draft', 'neutral'],
  ['counting', 'Counting', 'warning'],
  ['reviewing', 'Reviewing', 'primary'],
  ['completed', 'Completed', 'success'],
  ['cancelled', 'Cancelled', 'error'],
];
const SCOPES = [
  ['full', 'Full warehouse'],
  ['shelf', 'By shelf'],
  ['sku_subset', 'SKU subset'],
] as const;

const failedWith = (lead: string) => (e: unknown) => `${lead}: ${errorText(e)}`;

function takingActions(
  text: WarehouseText,
  openCount: (t: StockTaking) => void,
  send: (r: ReturnType<typeof warehouseRequest>) => Promise<unknown>,
): StatusActions<StockTaking> {
  return {
    status: (r) => r.status,
    name: (r) => r.takingNo ?? r.id,
    actions: [
      {
        key: 'start',
        label: text('stockTaking.actionStart', '开始盘点'),
        from: ['draft'],
        request: (r) => send(warehouseRequest('takingStart', { id: r.id }, {})),
        success: text('stockTaking.started', '盘点已开始'),
        failure: failedWith(text('stockTaking.startFailed', '开始失败')),
      },
      {
        key: 'count',
        label: text('stockTaking.actionCount', '录入盘点'),
        from: ['draft', 'counting', 'reviewing'],
        open: openCount,
      },
      {
        key: 'complete',
        label: text('stockTaking.actionComplete', '完成盘点'),
        from: ['reviewing'],
        primary: true,
        ask: (r) => ({
          kind: 'destructive',
          title: text('stockTaking.confirmCompleteTitle', '完成盘点单将调整库存'),
          message: text('stockTaking.confirmComplete', '确定完成盘点单 {{no}}?', { no: r.takingNo ?? r.id }),
          detail: text(
            'stockTaking.confirmCompleteDetail',
            '完成动作会根据差异调整库存账目,且不可撤销。请确认所有差异已核对。',
          ),
          confirmText: text('stockTaking.actionComplete', '完成盘点'),
        }),
        request: (r) => send(warehouseRequest('takingComplete', { id: r.id }, {})),
        success: text('stockTaking.completed', '盘点已完成,库存已调整'),
        failure: failedWith(text('stockTaking.completeFailed', '完成失败')),
      },
      {
        key: 'cancel',
        label: text('stockTaking.actionCancel', '取消盘点'),
        from: ['draft', 'counting', 'reviewing'],
        danger: true,
        ask: (r) => ({
          kind: 'confirm',
          title: text('stockTaking.confirmCancelTitle', '取消盘点单?'),
          message: text('stockTaking.confirmCancel', '确定取消盘点单 {{no}}?', { no: r.takingNo ?? r.id }),
          confirmText: text('stockTaking.actionCancel', '取消盘点'),
        }),
        request: (r) => send(warehouseRequest('takingCancel', { id: r.id }, {})),
        success: text('stockTaking.cancelled', '盘点单已取消'),
        failure: failedWith(text('stockTaking.cancelFailed', '取消失败')),
      },
    ],
  };
}

export default function StockTakingsPage() {
  const text = useWarehouseText();
  const api = useBlocksApi();
  const send = (r: ReturnType<typeof warehouseRequest>) => sendRequest(api, r);
  const [creating, setCreating] = useState<ListContext<StockTaking> | null>(null);
  const [counting, setCounting] = useState<{ target: CountTarget; ctx: ListContext<StockTaking> } | null>(
    null,
  );
  const statusLabel = (s: string) =>
    text(`stockTaking.status.${s}`, STATUSES.find(([v]) => v === s)?.[1] ?? s);
  const scopeLabel = (s: string) => text(`stockTaking.scope.${s}`, SCOPES.find(([v]) => v === s)?.[1] ?? s);

  const columns: TableColumn<StockTaking>[] = [
    {
      key: 'takingNo',
      label: text('stockTaking.col.takingNo', '盘点单号'),
      render: (r) => <span style={{ fontFamily: 'monospace' }}>{r.takingNo ?? '-'}</span>,
    },
    {
      key: 'warehouseName',
      label: text('stockTaking.col.warehouse', 'Warehouse'),
      render: (r) => r.warehouseName || r.warehouseId || '-',
    },
    {
      key: 'scope',
      label: text('stockTaking.col.scope', 'Scope'),
      render: (r) => (r.scope ? <Tag>{scopeLabel(r.scope)}</Tag> : '-'),
    },
    { key: 'totalSkus', label: text('stockTaking.col.skus', 'SKUs'), render: (r) => r.totalSkus ?? '-' },
    {
      key: 'countedSkus',
      label: text('stockTaking.col.countedSkus', '已盘 SKU'),
      render: (r) => r.countedSkus ?? '-',
    },
    {
      key: 'varianceCount',
      label: text('stockTaking.col.variance', 'Variance'),
      render: (r) =>
        (r.varianceCount ?? 0) > 0 ? <Tag color="warning">{r.varianceCount}</Tag> : (r.varianceCount ?? '-'),
    },
    {
      key: 'status',
      label: text('stockTaking.col.status', 'Status'),
      render: (r) => (
        <StatusChip
          status={r.status}
          tones={Object.fromEntries(STATUSES.map(([v, , tone]) => [v, tone]))}
          label={statusLabel}
        />
      ),
    },
    {
      key: 'createdAt',
      label: text('stockTaking.col.createdAt', '创建时间'),
      render: (r) => formatLocalDate(r.createdAt, { missing: '-' }),
    },
  ];

  return (
    <>
      <ListBlock<StockTaking>
        testId="stock-takings"
        title={text('stockTaking.title', 'Stock Taking')}
        name="stock-takings"
        request={(filters) => warehouseRequest('takingList', undefined, filters)}
        filters={[
          {
            key: 'status',
            kind: 'select',
            placeholder: text('stockTaking.statusPlaceholder', '全部状态'),
            width: 160,
            options: STATUSES.map(([value]) => ({ value, label: statusLabel(value) })),
          },
        ]}
        texts={{ empty: text('stockTaking.empty', '暂无盘点单'), loadFailed: 'load failed: {{status}}' }}
        columns={columns}
        rowActions={(r, ctx) => (
          <StatusActionButtons
            decl={takingActions(text, (row) => setCounting({ target: row, ctx }), send)}
            record={r}
            onDone={() => void ctx.reload()}
          />
        )}
        menus={{
          create: [
            { key: 'create', label: text('stockTaking.newBtn', '新建盘点'), run: (ctx) => setCreating(ctx) },
          ],
        }}
      />
      <FormDialog
        open={creating != null}
        title={text('stockTaking.modal.create', '新建盘点单')}
        idPrefix="taking"
        fields={[
          {
            key: 'warehouseId',
            label: text('stockTaking.modal.warehouse', '仓库'),
            kind: 'custom',
            required: true,
            render: ({ value, onChange }) => (
              <WarehousePicker label={false} value={value as string} onChange={(id) => onChange(id ?? '')} />
            ),
          },
          {
            key: 'scope',
            label: text('stockTaking.modal.scope', '盘点范围'),
            kind: 'select',
            default: 'full',
            options: SCOPES.map(([value]) => ({ value, label: scopeLabel(value) })),
          },
          { key: 'notes', label: text('stockTaking.modal.remark', '备注'), full: true },
        ]}
        validate={(v) => (v.warehouseId ? null : text('stockTaking.selectWarehouse', '请选择仓库'))}
        submitText={text('stockTaking.createBtn', 'Create')}
        cancelText={text('stockTaking.cancelBtn', 'Cancel')}
        onClose={() => setCreating(null)}
        onSubmit={async (v) => {
          const body: Record<string, unknown> = { warehouseId: v.warehouseId, scope: v.scope || 'full' };
          if (String(v.notes ?? '').trim()) body.notes = String(v.notes).trim();
          try {
            await send(warehouseRequest('takingCreate', undefined, body));
          } catch (e) {
            toast.error(failedWith(text('stockTaking.createFailed', '创建失败'))(e));
            throw e;
          }
          toast.success(text('stockTaking.created', '盘点单已创建'));
          void creating?.reload();
        }}
      />
      <CountDialog
        target={counting?.target ?? null}
        onClose={() => setCounting(null)}
        onSaved={() => void counting?.ctx.reload()}
      />
    </>
  );
}
