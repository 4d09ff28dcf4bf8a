// Smart restock: the service works out what to buy, as a dry run (preview) or stored as a plan
// (recompute); the stored plans and their items are shown. The business page shows the same view.
import { useState } from 'react';
import { Alert, Button, Descriptions, Modal, Spin, Typography } from 'antd';
import { useQuery } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { errorMessage, useInvalidateList } from '../../shell/api';
import {
  DataTable,
  ListBlock,
  StatusChip,
  failureParts,
  formatDateTime,
  formatMoney,
  formatQuantity,
  sendRequest,
  toast,
  useBlocksApi,
} from '../../shell/blocks';
import { RESTOCK_PLAN, RESTOCK_PLANS, planRequest } from '../planRequests';
import {
  RESTOCK_STATUSES,
  RESTOCK_TONES,
  formatDays,
  manualPlanName,
  resultFigures,
  type ComputeResult,
  type RestockItem,
  type RestockPlan,
} from './model';

function PlanDialog({ id, onClose }: { id: string | null; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const query = useQuery({
    queryKey: [RESTOCK_PLAN, id],
    queryFn: async () =>
      (await sendRequest(api, planRequest('restockPlan', { id: id ?? '' }))) as RestockPlan,
    enabled: id !== null,
    retry: false,
  });
  const plan = query.data;
  const status = (s: string) => t(`replenish.status.${s}`, s);
  return (
    <Modal
      open={id !== null}
      width={1000}
      title={t('replenish.modal.title', 'Replenishment Plan Detail')}
      onCancel={onClose}
      footer={<Button onClick={onClose}>{t('lineRecords.close', 'Close')}</Button>}
    >
      {query.isPending && <Spin />}
      {query.isError && (
        <Alert
          type="error"
          showIcon
          title={`${t('messages.loadFailed', { ns: 'vezade-common', defaultValue: 'Load failed' })}: ${failureParts(query.error).status}`}
          action={
            <Button size="small" onClick={() => void query.refetch()}>
              {t('actions.retry', { ns: 'vezade-common', defaultValue: 'Retry' })}
            </Button>
          }
        />
      )}
      {plan && (
        <>
          <Descriptions size="small" column={3} style={{ marginBottom: 12 }}>
            <Descriptions.Item label={t('replenish.col.planName', 'Plan name')}>
              {plan.planName || '-'}
            </Descriptions.Item>
            <Descriptions.Item label={t('replenish.col.status', 'Status')}>
              <StatusChip status={plan.status} tones={RESTOCK_TONES} label={status} />
            </Descriptions.Item>
            <Descriptions.Item label={t('replenish.col.recommendQty', 'Recommend qty')}>
              {formatQuantity(plan.recommendTotalQty)}
            </Descriptions.Item>
          </Descriptions>
          <Typography.Title level={5}>{t('replenish.modal.items', 'Items')}</Typography.Title>
          <DataTable<RestockItem>
            rows={Array.isArray(plan.items) ? plan.items : []}
            rowKey={(i) => String(i.id ?? i.skuId)}
            empty={t('replenish.modal.noItems', 'No SKU items in this plan')}
            columns={[
              { key: 'skuId', label: 'SKU', render: (i) => i.skuCode || i.skuId || '-' },
              {
                key: 'currentStock',
                label: t('replenish.item.currentStock', 'Current stock'),
                render: (i) => formatQuantity(i.currentStock),
              },
              {
                key: 'inTransitQty',
                label: t('replenish.item.inTransit', 'In transit'),
                render: (i) => formatQuantity(i.inTransitQty),
              },
              { key: 'dailyAvgSales', label: t('replenish.item.dailySales', 'Daily sales') },
              {
                key: 'daysOfVezade',
                label: t('replenish.item.daysOfVezade', 'Days of supply'),
                render: (i) => formatDays(i.daysOfVezade),
              },
              {
                key: 'recommendedQty',
                label: t('replenish.item.recommended', 'Recommended'),
                render: (i) => <Typography.Text strong>{formatQuantity(i.recommendedQty)}</Typography.Text>,
              },
              {
                key: 'status',
                label: t('replenish.col.status', 'Status'),
                render: (i) => <StatusChip status={i.status} tones={{}} />,
              },
            ]}
          />
        </>
      )}
    </Modal>
  );
}

/** The smart-restock view: plan list, preview and recompute, plan detail. */
export function ReplenishmentView() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const invalidate = useInvalidateList();
  const [running, setRunning] = useState<'preview' | 'compute' | null>(null);
  const [viewing, setViewing] = useState<string | null>(null);
  const status = (s: string) => t(`replenish.status.${s}`, s);

  const compute = async (dryRun: boolean) => {
    const kind = dryRun ? 'preview' : 'compute';
    setRunning(kind);
    try {
      await toast.promise(
        () =>
          sendRequest(
            api,
            planRequest('restockCompute', undefined, { dryRun, planName: manualPlanName() }),
          ) as Promise<ComputeResult | null>,
        {
          loading: dryRun
            ? t('replenish.toast.previewLoading', 'Previewing...')
            : t('replenish.toast.computeLoading', 'Recomputing...'),
          success: (result) => {
            const { skus, qty } = resultFigures(result);
            const head = dryRun
              ? t('replenish.toast.previewDone', 'Preview')
              : t('replenish.toast.computed', 'Generated');
            const found =
              qty === undefined
                ? t('replenish.toast.foundSimple', 'Found {{skus}} SKUs to replenish', { skus })
                : t('replenish.toast.foundDetail', 'Found {{skus}} SKUs to replenish ({{qty}} units total)', {
                    skus,
                    qty,
                  });
            return `${head} - ${found}`;
          },
          error: (e) =>
            t('orders.toast.transFail', '{{action}} failed: {{msg}}', {
              action: dryRun
                ? t('replenish.actions.preview', 'Preview')
                : t('replenish.actions.compute', 'Recompute'),
              msg: errorMessage(e),
            }),
        },
      );
      await invalidate(RESTOCK_PLANS);
    } catch {
      // The notice said why; the list stays as it was.
    } finally {
      setRunning(null);
    }
  };

  return (
    <>
      <ListBlock<RestockPlan>
        testId="replenishment"
        title={t('replenish.title', 'Replenishment')}
        name={RESTOCK_PLANS}
        request={(filters) =>
          planRequest('restockPlans', undefined, filters.status ? { status: filters.status } : undefined)
        }
        paging={{ mode: 'none' }}
        filters={[
          {
            key: 'status',
            kind: 'select',
            placeholder: t('orders.statusFilter', 'Status'),
            options: [
              { value: '', label: t('replenish.statusAll', 'All') },
              ...RESTOCK_STATUSES.map((s) => ({ value: s, label: status(s) })),
            ],
          },
        ]}
        texts={{
          empty: t('replenish.empty', 'No replenishment plans. Click Recompute to generate the first one.'),
        }}
        headerActions={() => (
          <>
            <Button disabled={running !== null} onClick={() => void compute(true)}>
              {t('replenish.btn.preview', 'Preview (dry run)')}
            </Button>
            <Button type="primary" loading={running === 'compute'} onClick={() => void compute(false)}>
              {t('replenish.btn.compute', 'Recompute')}
            </Button>
          </>
        )}
        columns={[
          {
            key: 'planName',
            label: t('replenish.col.planName', 'Plan name'),
            render: (p) => p.planName || '-',
          },
          {
            key: 'status',
            label: t('replenish.col.status', 'Status'),
            render: (p) => <StatusChip status={p.status} tones={RESTOCK_TONES} label={status} />,
          },
          {
            key: 'recommendTotalQty',
            label: t('replenish.col.recommendQty', 'Recommend qty'),
            render: (p) => (p.recommendTotalQty == null ? '-' : formatQuantity(p.recommendTotalQty)),
          },
          {
            key: 'recommendTotalAmount',
            label: t('replenish.col.estAmount', 'Est. amount'),
            render: (p) =>
              p.recommendTotalAmount
                ? `${formatMoney(p.recommendTotalAmount, 2)} ${p.currency ?? ''}`.trim()
                : '-',
          },
          {
            key: 'computedAt',
            label: t('replenish.col.computedAt', 'Computed at'),
            render: (p) => formatDateTime(p.computedAt, { missing: '-' }),
          },
        ]}
        rowActions={(p) => (
          <Button size="small" onClick={() => setViewing(p.id)}>
            {t('replenish.btn.view', 'View')}
          </Button>
        )}
      />
      <PlanDialog id={viewing} onClose={() => setViewing(null)} />
    </>
  );
}

export default ReplenishmentView;
