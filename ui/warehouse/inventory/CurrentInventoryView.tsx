// Current inventory: the ledger per warehouse and SKU, 50 rows a page, with page sums and threshold
// marks. Also shown inside the business page.
import { useMemo, useState } from 'react';
import { Button, Input, Pagination, Typography } from 'antd';
import type { TableColumn } from '../../shell/blocks';
import { loadFailedText, useWarehouseText, type WarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import {
  ReorderCell,
  SafetyCell,
  WarehouseFilter,
  bold,
  money,
  qty,
  warehouseCell,
  numColumn,
} from './cells';
import { ReportScreen, useReport } from './report';
import { sumOf } from './rules';

export interface LedgerRow {
  id?: string;
  warehouseId?: string;
  warehouseName?: string;
  skuId?: string;
  skuCode?: string;
  skuName?: string;
  sellerSku?: string;
  planned?: number;
  inboundQuantity?: number;
  transferInTransit?: number;
  pendingQc?: number;
  reservedQuantity?: number;
  quantity?: number;
  defective?: number;
  onHand?: number;
  safetyStock?: number | null;
  reorderPoint?: number | null;
  purchaseUnitCost?: number;
  unitFee?: number;
  landedCost?: number;
  unitCost?: number;
  inTransitCost?: number;
  inWarehouseCost?: number;
  totalCost?: number;
}

const PAGE_SIZE = 50;

interface DetailAnswer {
  rows: LedgerRow[];
  total: number;
}

function readDetail(answer: unknown): DetailAnswer {
  const a = (answer ?? {}) as { data?: unknown; total?: unknown };
  const rows = Array.isArray(a.data) ? (a.data as LedgerRow[]) : [];
  return { rows, total: typeof a.total === 'number' ? a.total : rows.length };
}

function columns(text: WarehouseText): TableColumn<LedgerRow>[] {
  const col = (key: string, zh: string) => text(`currentInventory.col.${key}`, zh);
  return [
    { key: 'warehouseName', label: col('warehouseName', '仓库'), render: warehouseCell },
    {
      key: 'skuCode',
      label: col('skuCode', 'SKU'),
      render: (r) => r.skuCode || (r.skuId ?? '').slice(0, 8) || '—',
    },
    { key: 'skuName', label: col('skuName', '名称'), render: (r) => r.skuName || r.sellerSku || '—' },
    numColumn<LedgerRow>('planned', col('planned', '计划数')),
    numColumn<LedgerRow>('inboundQuantity', col('inboundQuantity', '在途')),
    numColumn<LedgerRow>('transferInTransit', col('transferInTransit', '调拨在途')),
    numColumn<LedgerRow>('pendingQc', col('pendingQc', '待检')),
    numColumn<LedgerRow>('reservedQuantity', col('reservedQuantity', '占用')),
    { key: 'quantity', label: col('quantity', '可用'), align: 'right', render: (r) => bold(qty(r.quantity)) },
    numColumn<LedgerRow>('defective', col('defective', '次品')),
    { key: 'onHand', label: col('onHand', '库存总数'), align: 'right', render: (r) => bold(qty(r.onHand)) },
    {
      key: 'safetyStock',
      label: col('safetyStock', '安全库存'),
      align: 'right',
      render: (r) => <SafetyCell available={r.quantity} safetyStock={r.safetyStock} />,
    },
    {
      key: 'reorderPoint',
      label: col('reorderPoint', '补货点'),
      align: 'right',
      render: (r) => <ReorderCell available={r.quantity} reorderPoint={r.reorderPoint} />,
    },
    numColumn<LedgerRow>('purchaseUnitCost', col('purchaseUnitCost', '采购单价'), money),
    numColumn<LedgerRow>('unitFee', col('unitFee', '单位费用'), money),
    numColumn<LedgerRow>('landedCost', col('landedCost', '头程'), money),
    numColumn<LedgerRow>('unitCost', col('unitCost', '单位成本'), money),
    numColumn<LedgerRow>('inTransitCost', col('inTransitCost', '在途货值'), money),
    numColumn<LedgerRow>('inWarehouseCost', col('inWarehouseCost', '在库货值'), money),
    numColumn<LedgerRow>('totalCost', col('totalCost', '总库存成本'), money),
  ];
}

/** The current-inventory screen (a page of its own and a tab of the business page). */
export function CurrentInventoryView() {
  const text = useWarehouseText();
  const cols = useMemo(() => columns(text), [text]);
  const [warehouseId, setWarehouseId] = useState('');
  const [keyword, setKeyword] = useState('');
  const [applied, setApplied] = useState({ warehouseId: '', keyword: '', page: 1 });
  const report = useReport<DetailAnswer>(
    warehouseRequest('inventoryDetail', undefined, {
      warehouseId: applied.warehouseId,
      keyword: applied.keyword,
      page: applied.page,
      pageSize: PAGE_SIZE,
    }),
    readDetail,
    { rows: [], total: 0 },
    loadFailedText(text),
  );
  const { rows, total } = report.data;

  // Querying always starts again at page 1; the same query again still reloads.
  const query = (next: { warehouseId: string; keyword: string }) => {
    const target = { ...next, keyword: next.keyword.trim(), page: 1 };
    if (JSON.stringify(target) === JSON.stringify(applied)) report.reload();
    else setApplied(target);
  };

  return (
    <ReportScreen<LedgerRow>
      testId="current-inventory"
      title={text('currentInventory.title', '当前库存')}
      description={text(
        'currentInventory.description',
        '赛狐 ∪ 领星库存明细并集:计划/在途/调拨在途/待检/占用/可用/次品/库存总数 + 采购单价/单位费用/头程/单位库存成本。',
      )}
      refreshText={text('common.refresh', '刷新')}
      onRefresh={report.reload}
      filters={
        <>
          <WarehouseFilter
            value={warehouseId}
            onChange={(id) => {
              setWarehouseId(id);
              query({ warehouseId: id, keyword });
            }}
          />
          <Input
            aria-label={text('currentInventory.search', '搜索 SKU / 名称 / 卖家SKU')}
            placeholder={text('currentInventory.search', '搜索 SKU / 名称 / 卖家SKU')}
            value={keyword}
            onChange={(e) => setKeyword(e.target.value)}
            onPressEnter={() => query({ warehouseId, keyword })}
            style={{ width: 260 }}
          />
          <Button type="primary" onClick={() => query({ warehouseId, keyword })}>
            {text('common.query', '查询')}
          </Button>
        </>
      }
      summary={
        <Typography.Text>
          <span data-sum="total">{text('currentInventory.sumTotal', '共 {{total}} 条', { total })}</span>
          {' · '}
          <span data-sum="available">
            {text('currentInventory.sumAvailable', '可用合计 {{value}}', {
              value: qty(sumOf(rows, 'quantity')),
            })}
          </span>
          {' · '}
          <span data-sum="onHand">
            {text('currentInventory.sumOnHand', '库存总数 {{value}}', { value: qty(sumOf(rows, 'onHand')) })}
          </span>
          {' · '}
          <span data-sum="value">
            {text('currentInventory.sumValue', '库存货值 {{value}}', {
              value: money(sumOf(rows, 'inWarehouseCost')),
            })}
          </span>
        </Typography.Text>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={cols}
      rowKey={(r) => r.id ?? `${r.warehouseId}|${r.skuId}`}
      empty={text('currentInventory.empty', '暂无库存')}
      footer={
        total > PAGE_SIZE && (
          <Pagination
            style={{ marginTop: 12 }}
            current={applied.page}
            pageSize={PAGE_SIZE}
            total={total}
            showSizeChanger={false}
            onChange={(page) => setApplied((a) => ({ ...a, page }))}
          />
        )
      }
    />
  );
}
