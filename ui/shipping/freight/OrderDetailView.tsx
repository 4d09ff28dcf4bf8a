// One first-leg order: its cost total, goods totals, the two line editors and the allocation.
import { useState } from 'react';
import { Alert, Button, Card, Flex, Select, Typography } from 'antd';
import {
  DataTable,
  DocumentLineEditor,
  PageFrame,
  PageHeader,
  confirm,
  formatAmount,
  formatQuantity,
  useSharedText,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import {
  BASES,
  COST_TYPES,
  goodsTotals,
  labelOf,
  newCostLine,
  newGoodsLine,
  type Allocation,
  type CostLine,
  type GoodsLine,
} from './freight';
import { useOrderDetail } from './useOrderDetail';

const volume4 = (v: unknown) => (Number(v) || 0).toFixed(4);

export function OrderDetailView({ orderId, back }: { orderId: string; back: () => void }) {
  const text = useShipText();
  const sharedText = useSharedText();
  const d = useOrderDetail(orderId);
  const [basis, setBasis] = useState('weight');
  const order = d.detail?.order;
  const totals = goodsTotals(d.detail?.items ?? []);
  const money = (v: unknown) => formatAmount(Number(v) || 0);
  const costLabel = (t: unknown) => labelOf(text, 'costType', COST_TYPES, t);
  const col = (key: string, zh: string) => text(`freight.detail.${key}`, zh);

  // Refreshing drops unsaved lines, so it asks first when there are any.
  const refresh = async () => {
    if (d.dirty) {
      const ok = await confirm({
        kind: 'warn',
        title: col('discardTitle', '放弃未保存的修改?'),
        message: col('discardMessage', '刷新会用已保存的内容替换两个编辑区中未保存的修改。'),
      });
      if (!ok) return;
    }
    void d.reload();
  };

  const allocationColumns: TableColumn<Allocation>[] = [
    { key: 'asin', label: 'ASIN', render: (a) => a.asin || '—' },
    { key: 'sku', label: 'SKU', render: (a) => a.sku || '—' },
    {
      key: 'quantity',
      label: col('quantity', '数量'),
      align: 'right',
      render: (a) => formatQuantity(a.quantity ?? 0),
    },
    { key: 'weightKg', label: col('weightKg', '重量kg'), align: 'right', render: (a) => money(a.weightKg) },
    { key: 'volumeM3', label: col('volumeM3', '体积m³'), align: 'right', render: (a) => volume4(a.volumeM3) },
    {
      key: 'share',
      label: col('share', '占比'),
      align: 'right',
      render: (a) => `${((Number(a.share) || 0) * 100).toFixed(2)}%`,
    },
    {
      key: 'allocatedTotal',
      label: col('allocatedTotal', '分摊金额'),
      align: 'right',
      render: (a) => <strong>{money(a.allocatedTotal)}</strong>,
    },
    {
      key: 'allocatedUnitCost',
      label: col('unitCost', '单位成本'),
      align: 'right',
      render: (a) => (
        <strong style={{ color: 'var(--ant-color-primary)' }}>{money(a.allocatedUnitCost)}</strong>
      ),
    },
  ];

  return (
    <PageFrame testId="freight-detail">
      <PageHeader
        title={text('freight.detailTitle', '头程单 {{no}}', { no: order?.orderNo || orderId })}
        description={col('description', '录入费用明细与明细行,保存后选择分摊基准把费用总额分摊到各 ASIN。')}
        actions={
          <>
            <Button onClick={back}>{col('back', '返回')}</Button>
            <Button onClick={() => void refresh()} disabled={d.loading}>
              {text('freight.refresh', '刷新')}
            </Button>
          </>
        }
      />
      {d.error && (
        <Alert
          type="error"
          showIcon
          role="alert"
          title={d.error.text}
          style={{ marginBottom: 12 }}
          action={
            d.error.retry ? (
              <Button size="small" loading={d.loading} onClick={() => void d.reload()}>
                {sharedText('actions.retry', '重试')}
              </Button>
            ) : undefined
          }
        />
      )}
      <Flex gap={12} wrap style={{ marginBottom: 12 }}>
        <Card
          size="small"
          title={col('grandTotal', '费用总额')}
          style={{ flex: 1, minWidth: 220 }}
          data-testid="freight-grand-total"
        >
          <Typography.Title level={3} style={{ margin: 0 }}>
            {money(d.detail?.costSummary?.grandTotal)}{' '}
            <Typography.Text type="secondary">{order?.currency}</Typography.Text>
          </Typography.Title>
          {(d.detail?.costSummary?.items ?? []).map((i) => (
            <div key={i.costType}>
              {costLabel(i.costType)}: {money(i.amount)}
            </div>
          ))}
        </Card>
        <Card
          size="small"
          title={col('goodsTotals', '明细行合计')}
          style={{ flex: 1, minWidth: 220 }}
          data-testid="freight-goods-totals"
        >
          <div>
            {col('quantity', '数量')}: {formatQuantity(totals.quantity)}
          </div>
          <div>
            {col('weight', '重量(kg)')}: {money(totals.weight)}
          </div>
          <div>
            {col('volume', '体积(m³)')}: {volume4(totals.volume)}
          </div>
        </Card>
        <Card size="small" title={col('allocate', '分摊')} style={{ flex: 1, minWidth: 220 }}>
          <Flex gap={8}>
            <Select
              aria-label={col('basis', '分摊基准')}
              style={{ width: 140 }}
              value={basis}
              onChange={setBasis}
              options={BASES.map(([v, zh]) => ({ value: v, label: text(`freight.basis.${v}`, zh) }))}
            />
            <Button type="primary" disabled={d.busy} onClick={() => void d.allocate(basis)}>
              {col('run', '执行分摊')}
            </Button>
          </Flex>
        </Card>
      </Flex>
      <Flex vertical gap={12}>
        <DocumentLineEditor<CostLine>
          title={col('costEditor', '费用明细(海运费/关税/杂费等)')}
          sectionTitle={col('costLines', '费用行')}
          tableLabel={col('costEditor', '费用明细(海运费/关税/杂费等)')}
          lineTestId="cost-line"
          columns={[
            {
              key: 'costType',
              label: col('costType', '费用类型'),
              render: ({ line, update }) => (
                <Select
                  size="small"
                  aria-label={col('costType', '费用类型')}
                  style={{ width: 120 }}
                  value={line.costType}
                  onChange={(v: string) => update({ costType: v })}
                  options={COST_TYPES.map(([v]) => ({ value: v, label: costLabel(v) }))}
                />
              ),
            },
            { key: 'amount', label: col('amount', '金额'), inputMode: 'decimal' },
            { key: 'vendor', label: col('vendor', '供应商') },
            { key: 'remark', label: col('remark', '备注') },
          ]}
          lines={d.costLines}
          onLinesChange={d.setCostLines}
          newLine={newCostLine}
          addLabel={col('addLine', '加一行')}
          actions={
            <Button type="primary" disabled={d.busy} onClick={() => void d.saveCost()}>
              {col('saveCost', '保存费用明细')}
            </Button>
          }
        />
        <DocumentLineEditor<GoodsLine>
          title={col('goodsEditor', '明细行(SKU/ASIN 数量·重量·体积)')}
          sectionTitle={col('goodsLines', '明细行')}
          tableLabel={col('goodsEditor', '明细行(SKU/ASIN 数量·重量·体积)')}
          lineTestId="goods-line"
          columns={[
            { key: 'sku', label: 'SKU' },
            { key: 'fnsku', label: 'FNSKU' },
            { key: 'asin', label: 'ASIN' },
            { key: 'quantity', label: col('quantity', '数量'), inputMode: 'numeric' },
            { key: 'weightKg', label: col('weightKg', '重量kg'), inputMode: 'decimal' },
            { key: 'volumeM3', label: col('volumeM3', '体积m³'), inputMode: 'decimal' },
          ]}
          lines={d.goodsLines}
          onLinesChange={d.setGoodsLines}
          newLine={newGoodsLine}
          addLabel={col('addLine', '加一行')}
          actions={
            <Button type="primary" disabled={d.busy} onClick={() => void d.saveGoods()}>
              {col('saveGoods', '保存明细行')}
            </Button>
          }
        />
        {d.result && (
          <Card
            size="small"
            data-testid="freight-allocation"
            title={text('freight.resultTitle', '分摊结果({{basis}})', {
              basis: labelOf(text, 'basis', BASES, d.result.basis),
            })}
          >
            <Typography.Paragraph>
              {text(
                'freight.resultLine',
                '总重量 {{w}} kg · 总体积 {{v}} m³ · 总数量 {{q}} · 费用总额 {{g}}',
                {
                  w: money(d.result.totalBasis?.weight),
                  v: volume4(d.result.totalBasis?.volume),
                  q: formatQuantity(d.result.totalBasis?.quantity ?? 0),
                  g: money(d.result.costSummary?.grandTotal),
                },
              )}
            </Typography.Paragraph>
            <DataTable<Allocation>
              rows={d.result.allocations ?? []}
              columns={allocationColumns}
              rowKey={(a) => a.itemId ?? `${a.sku}-${a.asin}`}
              size="small"
            />
          </Card>
        )}
      </Flex>
    </PageFrame>
  );
}
