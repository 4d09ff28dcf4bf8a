// "/fba-extended": record keeping for removal orders, AWD shipments, Vendor Central shipments and
// STA transfer tasks, one list per kind.
import { useState } from 'react';
import { Button, Segmented } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import {
  FormGrid,
  ListBlock,
  RowIconButton,
  SaveDialog,
  StatusChip,
  formatDate,
  formatQuantity,
  sendRequest,
  useBlocksApi,
  useDeleteRecord,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { shipRequest } from '../requests';
import { EXTENSION_KINDS, extensionBody, type ExtensionKind, type ExtensionRecord } from './extensions';

const TONES = { pending: 'warning', draft: 'warning', completed: 'success' } as const;

export default function FbaExtensionsPage() {
  const { t } = useTranslation('vezade-ship');
  const text = (key: string, fallback: string, vars?: Record<string, unknown>) =>
    t(`fbaExtended.${key}`, { defaultValue: fallback, ...vars });
  const api = useBlocksApi();
  const deleteRecord = useDeleteRecord();
  const [creating, setCreating] = useState<{ kind: ExtensionKind; reload: () => Promise<void> } | null>(null);
  const [values, setValues] = useState<FormValues>({});
  const [kind, setKind] = useState<ExtensionKind>('removals');

  const tabLabel: Record<ExtensionKind, string> = {
    removals: text('tab.removals', '移除入库单'),
    awd: text('tab.awd', 'AWD 卫星仓'),
    vc: text('tab.vc', 'VC 货件'),
    sta: text('tab.sta', 'STA 任务'),
  };
  const dash = (v: unknown) => (v == null || v === '' ? '—' : String(v));
  const qty = (v: unknown) => formatQuantity((v as number | null) ?? 0);
  const status: TableColumn<ExtensionRecord> = {
    key: 'status',
    label: text('col.status', '状态'),
    render: (r) => <StatusChip status={r.status} tones={TONES} otherwise="primary" />,
  };
  const columnsOf: Record<ExtensionKind, TableColumn<ExtensionRecord>[]> = {
    removals: [
      { key: 'orderNo', label: text('col.orderNo', '单号'), render: (r) => dash(r.orderNo) },
      { key: 'skuCode', label: 'SKU', render: (r) => dash(r.skuCode) },
      { key: 'fnsku', label: 'FNSKU', render: (r) => dash(r.fnsku) },
      {
        key: 'quantity',
        label: text('col.quantity', '数量'),
        align: 'right',
        render: (r) => qty(r.quantity),
      },
      status,
      {
        key: 'requestedAt',
        label: text('col.requestedAt', '申请时间'),
        render: (r) => formatDate(r.requestedAt as string, { missing: '—' }),
      },
    ],
    awd: [
      { key: 'shipmentNo', label: text('col.shipmentNo', '货件号'), render: (r) => dash(r.shipmentNo) },
      {
        key: 'warehouseCode',
        label: text('col.warehouseCode', '仓库代码'),
        render: (r) => dash(r.warehouseCode),
      },
      {
        key: 'totalUnits',
        label: text('col.totalUnits', '总数量'),
        align: 'right',
        render: (r) => qty(r.totalUnits),
      },
      {
        key: 'totalBoxes',
        label: text('col.totalBoxes', '总箱数'),
        align: 'right',
        render: (r) => qty(r.totalBoxes),
      },
      status,
    ],
    vc: [
      { key: 'orderNo', label: text('col.vcOrderNo', '订单号'), render: (r) => dash(r.orderNo) },
      { key: 'vendorCode', label: text('col.vendor', '供应商'), render: (r) => dash(r.vendorCode) },
      { key: 'poNo', label: 'PO', render: (r) => dash(r.poNo) },
      {
        key: 'totalUnits',
        label: text('col.totalUnits', '总数量'),
        align: 'right',
        render: (r) => qty(r.totalUnits),
      },
      status,
    ],
    sta: [
      { key: 'title', label: text('col.title', '标题'), render: (r) => dash(r.title) },
      { key: 'taskType', label: text('col.taskType', '类型'), render: (r) => dash(r.taskType) },
      status,
      {
        key: 'dueAt',
        label: text('col.dueAt', '截止'),
        render: (r) => formatDate(r.dueAt as string, { missing: '—' }),
      },
      { key: 'notes', label: text('col.notes', '备注'), render: (r) => dash(r.notes) },
    ],
  };

  const fieldsOf = (kind: ExtensionKind): FieldSpec[] => {
    const first: FieldSpec = {
      key: 'first',
      label: kind === 'sta' ? text('form.title', '标题') : text('form.number', '单号/货件号'),
      required: true,
      full: true,
    };
    if (kind === 'removals') return [first, { key: 'second', label: text('form.sku', 'SKU'), full: true }];
    if (kind === 'sta') {
      return [
        first,
        {
          key: 'second',
          label: text('form.taskType', '任务类型'),
          placeholder: text('form.taskTypeHint', '任务类型(默认 transfer)'),
          full: true,
        },
      ];
    }
    return [first];
  };

  return (
    <>
      <ListBlock<ExtensionRecord>
        title={text('title', 'FBA 扩展程序')}
        description={text(
          'description',
          'FBA 移除入库单 / AWD 卫星仓 / VC 货件 / STA 转移任务的管理与记录。',
        )}
        name="fba-extended"
        initialFilters={{ kind: 'removals' }}
        request={(filters) => shipRequest('fbaExtensionList', { kind: String(filters.kind || 'removals') })}
        paging={{ mode: 'client', pageSize: 50 }}
        filters={[
          {
            key: 'kind',
            kind: 'custom',
            live: true,
            width: 420,
            render: (value, onChange) => (
              <Segmented
                aria-label={text('kinds', '记录类型')}
                value={String(value || 'removals')}
                options={EXTENSION_KINDS.map((k) => ({ value: k, label: tabLabel[k] }))}
                onChange={(k) => {
                  setKind(k as ExtensionKind);
                  onChange(k);
                }}
              />
            ),
          },
        ]}
        texts={{
          empty: text('empty', '暂无数据。'),
          loadFailed: text('loadFailed', '加载失败: {{status}} {{body}}'),
        }}
        columns={columnsOf[kind]}
        headerActions={(ctx) => (
          <Button
            type="primary"
            icon={<PlusOutlined />}
            onClick={() => {
              setValues({});
              setCreating({ kind, reload: ctx.reload });
            }}
          >
            {text('create', '新增')}
          </Button>
        )}
        rowActions={(r, ctx) => (
          <RowIconButton
            kind="delete"
            onClick={async () => {
              const gone = await deleteRecord(
                {
                  title: text('confirmDeleteTitle', '删除记录?'),
                  message: text('confirmDelete', '确认删除 {{name}}?', {
                    name: String(r.orderNo ?? r.shipmentNo ?? r.title ?? r.id),
                  }),
                },
                shipRequest('fbaExtensionDelete', { kind, id: r.id }),
              );
              if (gone) void ctx.reload();
            }}
          />
        )}
      />
      <SaveDialog
        open={creating !== null}
        title={creating ? `${text('create', '新增')} · ${tabLabel[creating.kind]}` : ''}
        check={() =>
          String(values.first ?? '').trim() ? null : text('firstRequired', '请填写单号/货件号/标题')
        }
        onSave={() =>
          sendRequest(
            api,
            shipRequest(
              'fbaExtensionCreate',
              { kind: creating!.kind },
              extensionBody(creating!.kind, String(values.first ?? ''), String(values.second ?? '')),
            ),
          )
        }
        onSaved={() => void creating?.reload()}
        onClose={() => setCreating(null)}
        saved={t('messages.createSuccess', { ns: 'vezade-common', defaultValue: '创建成功' })}
        failed={text('createFailed', '创建失败')}
      >
        {creating && (
          <FormGrid
            fields={fieldsOf(creating.kind)}
            values={values}
            columns={1}
            idPrefix="fba-extension"
            onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
          />
        )}
      </SaveDialog>
    </>
  );
}
