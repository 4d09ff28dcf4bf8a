// Landed cost: a shipment's freight, customs and misc spread over its SKUs by the service, and the
// record of every allocation.
import { useQueryClient } from '@tanstack/react-query';
import {
  CreateBox,
  ListBlock,
  failureParts,
  formatDateTime,
  formatAmount,
  formatQuantity,
  sendRequest,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { typedAmount, useShipText } from '../common';
import { shipRequest } from '../requests';

export interface LandedCostRecord {
  id: string;
  shipmentId?: string;
  totalCost?: number;
  freight?: number;
  customs?: number;
  misc?: number;
  allocatedItems?: number;
  allocatedUnits?: number;
  allocatedBy?: string;
  allocatedAt?: string;
}

const LIST = 'fba-landed-cost';
const COSTS = ['freight', 'customs', 'misc'] as const;

/** The allocation body, or the reason it is refused: every cost must be a number ≥ 0. */
export function allocationBody(
  values: FormValues,
):
  | { body: { shipmentId: string; freight: number; customs: number; misc: number } }
  | { refused: 'shipment' | 'amount' } {
  const shipmentId = String(values.shipmentId ?? '').trim();
  if (!shipmentId) return { refused: 'shipment' };
  const [freight, customs, misc] = COSTS.map((k) => typedAmount(values[k]));
  if (freight === null || customs === null || misc === null) return { refused: 'amount' };
  return { body: { shipmentId, freight, customs, misc } };
}

export default function LandedCostPage() {
  const text = useShipText();
  const api = useBlocksApi();
  const client = useQueryClient();
  const col = (key: string, zh: string) => text(`landedCost.col.${key}`, zh);
  const money = (v: number | undefined) => formatAmount(v ?? 0);

  const fields: FieldSpec[] = [
    { key: 'shipmentId', label: col('shipmentId', '货件 ID') },
    { key: 'freight', label: col('freight', '运费'), kind: 'number' },
    { key: 'customs', label: col('customs', '关税'), kind: 'number' },
    { key: 'misc', label: col('misc', '杂费'), kind: 'number' },
  ];

  const allocate = async (values: FormValues) => {
    const checked = allocationBody(values);
    if ('refused' in checked) {
      return checked.refused === 'shipment'
        ? text('landedCost.needShipment', '请填写货件 ID')
        : text('landedCost.needAmounts', '运费、关税、杂费须填写不小于 0 的数字(没有的填 0)');
    }
    await sendRequest(api, shipRequest('landedCostAllocate', undefined, checked.body));
    // The dashboard's total cost counts the allocations too.
    await Promise.all([LIST, 'fba-dashboard'].map((name) => client.invalidateQueries({ queryKey: [name] })));
  };

  const columns: TableColumn<LandedCostRecord>[] = [
    { key: 'shipmentId', label: col('shipmentId', '货件 ID') },
    {
      key: 'totalCost',
      label: col('total', '总成本'),
      align: 'right',
      render: (r) => <strong>{money(r.totalCost)}</strong>,
    },
    { key: 'freight', label: col('freight', '运费'), align: 'right', render: (r) => money(r.freight) },
    { key: 'customs', label: col('customs', '关税'), align: 'right', render: (r) => money(r.customs) },
    { key: 'misc', label: col('misc', '杂费'), align: 'right', render: (r) => money(r.misc) },
    {
      key: 'allocatedItems',
      label: col('items', 'SKU 数'),
      align: 'right',
      render: (r) => formatQuantity(r.allocatedItems),
    },
    {
      key: 'allocatedUnits',
      label: col('units', '总件数'),
      align: 'right',
      render: (r) => formatQuantity(r.allocatedUnits),
    },
    { key: 'allocatedBy', label: col('by', '分摊人'), render: (r) => r.allocatedBy || '—' },
    { key: 'allocatedAt', label: col('at', '分摊时间'), render: (r) => formatDateTime(r.allocatedAt) },
  ];

  return (
    <ListBlock<LandedCostRecord>
      testId="landed-cost"
      title={text('landedCost.title', '头程分摊')}
      description={text(
        'landedCost.description',
        '把 FBA 货件的运费 / 关税 / 杂费按件分摊到各 SKU,回写单位头程成本(landed_cost)。',
      )}
      name={LIST}
      request={shipRequest('landedCostList')}
      paging={{ mode: 'client', pageSize: 20 }}
      columns={columns}
      intro={
        <CreateBox
          title={text('landedCost.box', '新建分摊')}
          fields={fields}
          submitLabel={text('landedCost.allocate', '分摊')}
          onSubmit={allocate}
          failure={(e) => {
            const { status, body } = failureParts(e);
            return body || `${text('landedCost.failed', '分摊失败')}: ${status}`;
          }}
          idPrefix="landed-cost"
          testId="landed-cost-box"
        />
      }
      texts={{
        empty: text('landedCost.empty', '暂无分摊记录。'),
        loadFailed: `${text('landedCost.loadFailed', '加载失败')}: {{status}} {{body}}`,
      }}
    />
  );
}
