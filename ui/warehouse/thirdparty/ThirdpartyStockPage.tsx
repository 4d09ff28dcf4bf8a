// Third-party stock: the snapshots the service keeps from the providers, and overseas batches with
// their expiry dates.
import { Tabs } from 'antd';
import { useQueryClient } from '@tanstack/react-query';
import {
  CreateBox,
  ListBlock,
  PAGE_MARGIN,
  failureParts,
  formatLocalDate,
  formatQuantity,
  sendRequest,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';

interface Snapshot {
  id: string;
  skuCode?: string;
  quantity?: number;
  reserved?: number;
  available?: number;
  batchNo?: string;
  syncedAt?: string;
}

interface Batch {
  id: string;
  batchNo?: string;
  skuCode?: string;
  quantity?: number;
  expiryDate?: string;
  inboundTime?: string;
  notes?: string;
}

const BATCHES = 'thirdparty-batches';

/** The batch body: quantity 1 when left empty or 0; a fraction or a negative is refused. */
export function batchBody(v: FormValues): Record<string, unknown> | 'missing' | 'quantity' {
  const batchNo = String(v.batchNo ?? '').trim();
  const skuCode = String(v.skuCode ?? '').trim();
  if (!batchNo || !skuCode) return 'missing';
  const typed = String(v.quantity ?? '').trim();
  const n = typed === '' ? 0 : Number(typed);
  if (!Number.isInteger(n) || n < 0) return 'quantity';
  const body: Record<string, unknown> = { batchNo, skuCode, quantity: n === 0 ? 1 : n };
  if (v.expiryDate) body.expiryDate = v.expiryDate;
  const notes = String(v.notes ?? '').trim();
  if (notes) body.notes = notes;
  return body;
}

export default function ThirdpartyStockPage() {
  const text = useWarehouseText();
  const api = useBlocksApi();
  const client = useQueryClient();
  const say = (key: string, zh: string) => text(`thirdpartyStock.${key}`, zh);
  const title = say('title', '三方仓库存与批次');
  const description = say(
    'description',
    '三方/海外仓库存快照(落库)与海外仓批次/效期管理。快照由「第三方仓集成」同步落库。',
  );
  const texts = {
    loadFailed: `${say('loadFailed', '加载失败')}: {{status}} {{body}}`,
    refresh: say('refresh', '刷新'),
  };
  const qty = (v: number | undefined) => formatQuantity(v);

  const snapshotColumns: TableColumn<Snapshot>[] = [
    { key: 'skuCode', label: 'SKU' },
    {
      key: 'quantity',
      label: say('col.total', '库存总数'),
      align: 'right',
      render: (s) => <strong>{qty(s.quantity)}</strong>,
    },
    { key: 'reserved', label: say('col.reserved', '预留'), align: 'right', render: (s) => qty(s.reserved) },
    {
      key: 'available',
      label: say('col.available', '可用'),
      align: 'right',
      render: (s) => <strong style={{ color: 'var(--ant-color-primary-text)' }}>{qty(s.available)}</strong>,
    },
    { key: 'batchNo', label: say('col.batchNo', '批次号'), render: (s) => s.batchNo || '—' },
    { key: 'syncedAt', label: say('col.syncedAt', '同步时间'), render: (s) => formatLocalDate(s.syncedAt) },
  ];
  const batchColumns: TableColumn<Batch>[] = [
    { key: 'batchNo', label: say('col.batchNo', '批次号') },
    { key: 'skuCode', label: 'SKU' },
    { key: 'quantity', label: say('col.quantity', '数量'), align: 'right', render: (b) => qty(b.quantity) },
    { key: 'expiryDate', label: say('col.expiry', '效期'), render: (b) => formatLocalDate(b.expiryDate) },
    {
      key: 'inboundTime',
      label: say('col.inbound', '入库时间'),
      render: (b) => formatLocalDate(b.inboundTime),
    },
    { key: 'notes', label: say('col.notes', '备注'), render: (b) => b.notes || '—' },
  ];
  const batchFields: FieldSpec[] = [
    { key: 'batchNo', label: say('col.batchNo', '批次号') },
    { key: 'skuCode', label: 'SKU' },
    { key: 'quantity', label: say('col.quantity', '数量'), kind: 'number', default: '1' },
    { key: 'expiryDate', label: say('col.expiry', '效期'), kind: 'date' },
    { key: 'notes', label: say('col.notes', '备注') },
  ];
  const createBatch = async (v: FormValues) => {
    const body = batchBody(v);
    if (body === 'missing') return say('needBatch', '请填写批次号与 SKU');
    if (body === 'quantity') return say('badQuantity', '数量须为正整数');
    await sendRequest(api, warehouseRequest('thirdpartyBatchCreate', undefined, body));
    await client.invalidateQueries({ queryKey: [BATCHES] });
  };

  return (
    <Tabs
      destroyOnHidden
      tabBarStyle={{ paddingInline: PAGE_MARGIN, marginBottom: 0 }}
      items={[
        {
          key: 'snapshots',
          label: say('tabSnapshots', '库存快照'),
          children: (
            <ListBlock<Snapshot>
              testId="thirdparty-snapshots"
              title={title}
              description={description}
              name="thirdparty-stock"
              request={warehouseRequest('thirdpartyStock')}
              paging={{ mode: 'client', pageSize: 20 }}
              columns={snapshotColumns}
              texts={{ ...texts, empty: say('emptySnapshots', '暂无快照。请在「第三方仓集成」同步库存。') }}
            />
          ),
        },
        {
          key: 'batches',
          label: say('tabBatches', '海外仓批次'),
          children: (
            <ListBlock<Batch>
              testId="thirdparty-batches"
              title={title}
              description={description}
              name={BATCHES}
              request={warehouseRequest('thirdpartyBatchList')}
              paging={{ mode: 'client', pageSize: 20 }}
              columns={batchColumns}
              intro={
                <CreateBox
                  title={say('newBatch', '新增批次')}
                  fields={batchFields}
                  columns={5}
                  submitLabel={say('create', '新增批次')}
                  onSubmit={createBatch}
                  failure={(e) => {
                    const { status, body } = failureParts(e);
                    return body || `${say('createFailed', '创建失败')}: ${status}`;
                  }}
                  idPrefix="tp-batch"
                  testId="batch-box"
                />
              }
              texts={{ ...texts, empty: say('emptyBatches', '暂无批次。') }}
            />
          ),
        },
      ]}
    />
  );
}
