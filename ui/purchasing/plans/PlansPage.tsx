// Purchase plans: the list with its status moves, and the creation dialog.
import { useMemo, useState } from 'react';
import { Button, Empty, Typography } from 'antd';
import { EyeOutlined, PlusOutlined } from '@ant-design/icons';
import { useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { useInvalidateList } from '../../shell/api';
import {
  ListBlock,
  RowIconButton,
  StatusActionButtons,
  StatusChip,
  formatMoney,
  formatQuantity,
  useBlocksApi,
} from '../../shell/blocks';
import { PURCHASE_PLANS, planRequest } from '../planRequests';
import { planActions } from './actions';
import { CreatePlanDialog } from './CreatePlanDialog';
import { PLAN_STATUSES, PLAN_TONES, matchesSearch, shortId, type PurchasePlan } from './model';

export default function PlansPage() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const navigate = useNavigate();
  const invalidate = useInvalidateList();
  const [creating, setCreating] = useState(false);
  const actions = useMemo(() => planActions(t, api), [t, api]);
  const statusLabel = (s: string) => t(`plan.status.${s}`, s);
  const newButton = (
    <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(true)}>
      {t('plan.newBtn', 'New Plan')}
    </Button>
  );

  return (
    <>
      <ListBlock<PurchasePlan>
        testId="purchase-plans"
        title={t('plan.title', 'Purchase Plans')}
        name={PURCHASE_PLANS}
        request={(filters) => planRequest('planList', undefined, filters)}
        read={(answer, applied) =>
          (Array.isArray(answer) ? answer : ((answer as { rows?: PurchasePlan[] })?.rows ?? [])).filter((p) =>
            matchesSearch(p as PurchasePlan, String(applied.search ?? '')),
          ) as PurchasePlan[]
        }
        texts={{ loadFailed: 'load failed: {{status}}' }}
        filters={[
          {
            key: 'search',
            kind: 'search',
            placeholder: t('plan.searchPlaceholder', 'Search plan no. / name'),
          },
          {
            key: 'status',
            kind: 'select',
            placeholder: t('common.statusFilter', '状态筛选'),
            options: PLAN_STATUSES.map((s) => ({ value: s, label: statusLabel(s) })),
          },
        ]}
        headerActions={() => newButton}
        columns={[
          {
            key: 'planNo',
            label: t('plan.col.planNo', 'Plan No.'),
            render: (p) => <Typography.Text strong>{p.planNo || shortId(p.id)}</Typography.Text>,
          },
          { key: 'planName', label: t('plan.col.name', 'Name'), render: (p) => p.planName || '-' },
          {
            key: 'status',
            label: t('plan.col.status', 'Status'),
            render: (p) => <StatusChip status={p.status} tones={PLAN_TONES} label={statusLabel} />,
          },
          {
            key: 'itemCount',
            label: t('plan.col.itemCount', 'SKU Items'),
            render: (p) => formatQuantity(p.itemCount ?? 0),
          },
          {
            key: 'totalQuantity',
            label: t('plan.col.totalQty', 'Total Qty'),
            render: (p) => formatQuantity(p.totalQuantity ?? 0),
          },
          {
            key: 'totalAmount',
            label: t('plan.col.totalAmount', 'Estimated Amount'),
            render: (p) => `${formatMoney(p.totalAmount ?? 0, 2)} ${p.currency ?? ''}`.trim(),
          },
          {
            key: 'expectedDate',
            label: t('plan.col.expectedDate', 'Expected Date'),
            render: (p) => (p.expectedDate ? String(p.expectedDate).slice(0, 10) : '-'),
          },
        ]}
        rowActions={(p, ctx) => (
          <>
            <RowIconButton
              icon={<EyeOutlined />}
              label={t('plan.detailTitle', 'Detail')}
              onClick={() => navigate(`/purchase/plans/${encodeURIComponent(p.id)}`)}
            />
            <StatusActionButtons decl={actions} record={p} onDone={() => void ctx.reload()} />
          </>
        )}
        emptyState={(ctx) =>
          ctx.applied.search || ctx.applied.status ? (
            <Empty description={t('plan.emptyFiltered', '没有符合条件的采购计划')}>
              <Button onClick={() => ctx.setFilters({ search: '', status: '' })}>
                {t('actions.clearFilters', { ns: 'vezade-common', defaultValue: 'Clear filters' })}
              </Button>
            </Empty>
          ) : (
            <Empty
              description={
                <>
                  <Typography.Text strong>{t('plan.empty', 'No purchase plans')}</Typography.Text>
                  <br />
                  {t('plan.emptyInitialDesc', '创建第一个采购计划,统一管理 SKU 备货节奏。')}
                </>
              }
            >
              {newButton}
            </Empty>
          )
        }
      />
      <CreatePlanDialog
        open={creating}
        onClose={() => setCreating(false)}
        onCreated={() => void invalidate(PURCHASE_PLANS)}
      />
    </>
  );
}
