// Wave execution: waves of picking tasks driven stage by stage, their lines step by step.
import { useState } from 'react';
import { Alert, Button, Card, Empty, Flex, Spin, Typography } from 'antd';
import {
  CreateBox,
  DataTable,
  PageFrame,
  PageHeader,
  StatusChip,
  errorText,
  formatQuantity,
  sendRequest,
  useBlocksApi,
  type ChipTone,
  type RequestSpec,
} from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { dataRows, useReport } from '../inventory/report';
import { LINE_STEPS, WAVE_STATUS, canAdvance, waveItemsBody, type Wave, type WaveLine } from './waves';

const q = (v: unknown) => formatQuantity(typeof v === 'number' ? v : 0);

export default function WavePage() {
  const text = useWarehouseText();
  const api = useBlocksApi();
  const waves = useReport<Wave[]>(
    warehouseRequest('waveList'),
    dataRows,
    [],
    text('wave.loadFailed', '加载失败: {{status}}'),
  );
  const [busy, setBusy] = useState(false);
  const [actionError, setActionError] = useState<string | null>(null);

  const run = async (request: RequestSpec) => {
    setBusy(true);
    setActionError(null);
    try {
      await sendRequest(api, request);
      waves.reload();
    } catch (e) {
      setActionError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const statusChip = (
    tones: Record<string, readonly [string, ChipTone, ...unknown[]]>,
    status: string | undefined,
    prefix: string,
  ) => (
    <StatusChip
      status={status}
      tones={Object.fromEntries(Object.entries(tones).map(([k, [, tone]]) => [k, tone]))}
      label={(s) => (tones[s] ? text(`${prefix}.${s}`, tones[s][0]) : s)}
    />
  );

  const lineColumns = (wave: Wave) => [
    { key: 'skuId', label: 'SKU', render: (l: WaveLine) => l.skuId || '-' },
    { key: 'quantity', label: text('wave.col.quantity', '数量'), render: (l: WaveLine) => q(l.quantity) },
    {
      key: 'status',
      label: text('wave.col.status', '状态'),
      render: (l: WaveLine) => statusChip(LINE_STEPS, l.status, 'wave.line'),
    },
    { key: 'pickedQty', label: text('wave.col.picked', '已拣'), render: (l: WaveLine) => q(l.pickedQty) },
    { key: 'sortedQty', label: text('wave.col.sorted', '已分拣'), render: (l: WaveLine) => q(l.sortedQty) },
    {
      key: 'verifiedQty',
      label: text('wave.col.verified', '已验'),
      render: (l: WaveLine) => q(l.verifiedQty),
    },
    { key: 'shippedQty', label: text('wave.col.shipped', '已发'), render: (l: WaveLine) => q(l.shippedQty) },
    { key: 'slotNo', label: text('wave.col.slot', '分格'), render: (l: WaveLine) => l.slotNo || '—' },
    {
      key: '__step',
      label: text('wave.col.actions', '操作'),
      render: (l: WaveLine) => {
        const step = LINE_STEPS[l.status ?? '']?.[2];
        if (!step) return null;
        return (
          <Button
            size="small"
            disabled={busy}
            onClick={() =>
              void run(
                warehouseRequest('waveLineStep', { id: wave.id, itemId: l.id }, { action: step.action }),
              )
            }
          >
            {text(`wave.step.${step.action}`, step.label)}
          </Button>
        );
      },
    },
  ];

  const failure = actionError ?? waves.error;
  return (
    <PageFrame>
      <PageHeader
        title={text('wave.title', '波次执行')}
        description={text(
          'wave.description',
          'WMS 波次:把拣货任务打包,按 拣货 → 二次分拣 → 扫描验货 → 称重发货 顺序推进。',
        )}
        actions={
          <Button onClick={waves.reload} disabled={waves.loading}>
            {text('wave.refresh', '刷新')}
          </Button>
        }
      />
      <CreateBox
        title={text('wave.create', '新建波次')}
        idPrefix="wave"
        testId="wave-create"
        fields={[
          { key: 'warehouseId', label: text('wave.warehouseId', '仓库 ID') },
          { key: 'skuId', label: text('wave.skuId', 'SKU ID') },
          { key: 'quantity', label: text('wave.quantity', '数量'), kind: 'number', default: '1' },
        ]}
        initial={{ quantity: '1' }}
        submitLabel={text('wave.createBtn', '创建波次')}
        disabled={busy}
        onSubmit={async (v) => {
          const body = waveItemsBody(v);
          if (typeof body === 'string')
            return text(`wave.${body}`, body === 'missing' ? '请填写仓库与 SKU' : '数量不能为负数');
          setBusy(true);
          try {
            await sendRequest(api, warehouseRequest('waveCreate', undefined, body));
            waves.reload();
          } finally {
            setBusy(false);
          }
        }}
        failure={(e) => errorText(e)}
      />
      {failure && (
        <Alert
          type="error"
          showIcon
          style={{ marginBottom: 12 }}
          message={failure}
          action={<Button onClick={waves.reload}>{text('wave.retry', '重试')}</Button>}
        />
      )}
      {waves.loading && waves.data.length === 0 && <Spin style={{ display: 'block', margin: 24 }} />}
      {!waves.loading && !waves.error && waves.data.length === 0 && (
        <Empty description={text('wave.empty', '暂无波次。')} />
      )}
      <Flex vertical gap={12}>
        {waves.data.map((wave) => (
          <Card
            key={wave.id}
            size="small"
            data-testid={`wave-${wave.waveNo}`}
            title={
              <Flex gap={8} align="center">
                <Typography.Text strong style={{ fontFamily: 'monospace' }}>
                  {wave.waveNo}
                </Typography.Text>
                {statusChip(WAVE_STATUS, wave.status, 'wave.status')}
                <Typography.Text type="secondary">
                  {text(
                    'wave.counters',
                    '总量 {{total}} · 已拣 {{picked}} · 已分拣 {{sorted}} · 已验 {{verified}} · 已发 {{shipped}}',
                    {
                      total: q(wave.totalItems),
                      picked: q(wave.pickedItems),
                      sorted: q(wave.sortedItems),
                      verified: q(wave.verifiedItems),
                      shipped: q(wave.shippedItems),
                    },
                  )}
                </Typography.Text>
              </Flex>
            }
            extra={
              <Flex gap={8}>
                {wave.status === 'draft' && (
                  <Button
                    disabled={busy}
                    onClick={() => void run(warehouseRequest('waveStart', { id: wave.id }))}
                  >
                    {text('wave.start', '开始')}
                  </Button>
                )}
                {canAdvance(wave.status) && (
                  <Button
                    disabled={busy}
                    onClick={() => void run(warehouseRequest('waveAdvance', { id: wave.id }))}
                  >
                    {text('wave.advance', '推进阶段')}
                  </Button>
                )}
              </Flex>
            }
          >
            {wave.items?.length ? (
              <DataTable<WaveLine>
                rows={wave.items}
                columns={lineColumns(wave)}
                rowKey={(l) => l.id}
                size="small"
              />
            ) : (
              <Typography.Text type="secondary">{text('wave.noLines', '无明细。')}</Typography.Text>
            )}
          </Card>
        ))}
      </Flex>
    </PageFrame>
  );
}
