// Multi-source comparison: local warehouses, FBA and outside warehouses, one row per SKU.
import { Card, Flex, Statistic, Tag, Typography } from 'antd';
import { useMemo } from 'react';
import type { TableColumn } from '../../shell/blocks';
import { useWarehouseText, type WarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { bold, qty } from './cells';
import { ReportScreen, useReport } from './report';
import { orZero } from './rules';

export interface CompareRow {
  skuCode?: string;
  sellerSku?: string;
  skuName?: string;
  asin?: string;
  fnsku?: string;
  localAvailable?: number;
  localTransferInTransit?: number;
  localInbound?: number;
  localPendingQc?: number;
  localDefective?: number;
  localOnHand?: number;
  fbaFulfillable?: number;
  fbaReserved?: number;
  fbaUnfulfillable?: number;
  fbaInbound?: number;
}

interface CompareSummary {
  localOnHand?: number;
  localAvailable?: number;
  localInTransit?: number;
  fbaFulfillable?: number;
  fbaInbound?: number;
  thirdpartyWarehouseCount?: number;
}

interface SourceWarehouse {
  id?: string;
  name?: string;
  code?: string;
  country?: string;
  localWarehouseName?: string;
}

interface CompareAnswer {
  summary: CompareSummary;
  rows: CompareRow[];
  sources: SourceWarehouse[];
}

function readCompare(answer: unknown): CompareAnswer {
  const a = (answer ?? {}) as { summary?: unknown; rows?: unknown; thirdpartyWarehouses?: unknown };
  return {
    summary: a.summary && typeof a.summary === 'object' ? (a.summary as CompareSummary) : {},
    rows: Array.isArray(a.rows) ? (a.rows as CompareRow[]) : [],
    sources: Array.isArray(a.thirdpartyWarehouses) ? (a.thirdpartyWarehouses as SourceWarehouse[]) : [],
  };
}

// The theme's link colour: the primary colour moved until it reads on the table in either theme.
const PRIMARY = 'var(--ant-color-link, #1677ff)';

/** A quantity in a chip of `color` when above 0, else plain. */
const chipAbove = (v: unknown, color: string) => (orZero(v) > 0 ? <Tag color={color}>{qty(v)}</Tag> : qty(v));

function columns(text: WarehouseText): TableColumn<CompareRow>[] {
  const col = (key: string, zh: string) => text(`compare.col.${key}`, zh);
  return [
    { key: 'skuCode', label: col('sku', 'SKU'), render: (r) => r.skuCode || r.sellerSku || '—' },
    { key: 'skuName', label: col('name', '产品名'), render: (r) => r.skuName || '—' },
    { key: 'asin', label: col('asin', 'ASIN'), render: (r) => r.asin || '—' },
    { key: 'fnsku', label: col('fnsku', 'FNSKU'), render: (r) => r.fnsku || '—' },
    {
      key: 'localAvailable',
      label: col('localAvailable', '本地可用'),
      align: 'right',
      render: (r) => bold(qty(r.localAvailable)),
    },
    {
      key: 'localInTransit',
      label: col('localInTransit', '本地在途'),
      align: 'right',
      render: (r) => qty(orZero(r.localTransferInTransit) + orZero(r.localInbound)),
    },
    {
      key: 'localPendingQc',
      label: col('pendingQc', '待检'),
      align: 'right',
      render: (r) => chipAbove(r.localPendingQc, 'warning'),
    },
    {
      key: 'localDefective',
      label: col('defective', '次品'),
      align: 'right',
      render: (r) => chipAbove(r.localDefective, 'error'),
    },
    {
      key: 'localOnHand',
      label: col('onHand', '库存总数'),
      align: 'right',
      render: (r) => bold(qty(r.localOnHand)),
    },
    {
      key: 'fbaFulfillable',
      label: col('fbaFulfillable', 'FBA 可售'),
      align: 'right',
      render: (r) => <strong style={{ color: PRIMARY }}>{qty(r.fbaFulfillable)}</strong>,
    },
    {
      key: 'fbaReserved',
      label: col('fbaReserved', 'FBA 预留'),
      align: 'right',
      render: (r) => qty(r.fbaReserved),
    },
    {
      key: 'fbaUnfulfillable',
      label: col('fbaUnfulfillable', 'FBA 不可售'),
      align: 'right',
      render: (r) => chipAbove(r.fbaUnfulfillable, 'warning'),
    },
    {
      key: 'fbaInbound',
      label: col('fbaInbound', 'FBA 在途'),
      align: 'right',
      render: (r) => qty(r.fbaInbound),
    },
  ];
}

function Sources({ sources }: { sources: SourceWarehouse[] }) {
  const text = useWarehouseText();
  return (
    <Card
      size="small"
      title={text('compare.sources', '三方 / 海外仓来源({{n}})', { n: sources.length })}
      style={{ marginTop: 16 }}
    >
      {sources.length === 0 ? (
        <Typography.Text type="secondary">
          {text('compare.noSources', '未配置三方/海外仓。可在「第三方仓集成」中授权并同步。')}
        </Typography.Text>
      ) : (
        <Flex vertical gap={8}>
          {sources.map((s, i) => (
            <Flex key={s.id ?? i} wrap gap={16}>
              <strong data-data-value>{s.name || s.code}</strong>
              <span>
                {text('compare.code', '代码')}: <span data-data-value>{s.code || '—'}</span>
              </span>
              <span>
                {text('compare.country', '国家')}: <span data-data-value>{s.country || '—'}</span>
              </span>
              {s.localWarehouseName && (
                <span>
                  {text('compare.boundTo', '绑定本地仓')}: <span data-data-value>{s.localWarehouseName}</span>
                </span>
              )}
            </Flex>
          ))}
        </Flex>
      )}
    </Card>
  );
}

export default function ComparePage() {
  const text = useWarehouseText();
  const cols = useMemo(() => columns(text), [text]);
  const report = useReport(
    warehouseRequest('inventoryCompare'),
    readCompare,
    { summary: {}, rows: [], sources: [] },
    `${text('common.loadFailed', '加载失败')}: {{status}} {{body}}`,
  );
  const { summary, rows, sources } = report.data;
  const card = (title: string, value: number | undefined, color?: string) => (
    <Card size="small" style={{ minWidth: 150 }}>
      <Statistic title={title} value={orZero(value)} styles={{ content: color ? { color } : undefined }} />
    </Card>
  );
  return (
    <ReportScreen<CompareRow>
      title={text('compare.title', '多源库存对比')}
      description={text(
        'compare.description',
        '全渠道库存总览:本地仓 × FBA × 三方/海外仓,同一 SKU 一行对齐,库存缺口一目了然。',
      )}
      refreshText={text('common.refresh', '刷新')}
      onRefresh={report.reload}
      summary={
        <Flex wrap gap={12}>
          {card(text('compare.card.localOnHand', '本地库存总数'), summary.localOnHand)}
          {card(text('compare.card.localAvailable', '本地可用'), summary.localAvailable, '#389e0d')}
          {card(text('compare.card.localInTransit', '本地在途(调拨+采购)'), summary.localInTransit)}
          {card(text('compare.card.fbaFulfillable', 'FBA 可售'), summary.fbaFulfillable, PRIMARY)}
          {card(text('compare.card.fbaInbound', 'FBA 在途'), summary.fbaInbound)}
          <Card size="small" style={{ minWidth: 150 }}>
            <Typography.Text type="secondary">
              {text('compare.card.thirdparty', '三方/海外仓')}
            </Typography.Text>
            <div>{orZero(summary.thirdpartyWarehouseCount)}</div>
          </Card>
        </Flex>
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={cols}
      rowKey={(r) => r.skuCode || r.sellerSku || JSON.stringify(r)}
      empty={text('compare.empty', '暂无库存数据。')}
      footer={<Sources sources={sources} />}
    />
  );
}
