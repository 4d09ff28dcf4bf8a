// One purchase plan: its summary, its items with what is allocated of each, and the warehouse
// allocation, which is always sent whole.
import { useState } from 'react';
import { Alert, Button, Descriptions, Spin, Tabs } from 'antd';
import { ArrowLeftOutlined, ReloadOutlined } from '@ant-design/icons';
import { useQuery } from '@tanstack/react-query';
import { useNavigate, useParams } from 'react-router';
import { useTranslation } from 'react-i18next';
import { failureText } from '../../shell/api';
import {
  DataTable,
  FormDialog,
  PageFrame,
  PageHeader,
  RowIconButton,
  StatusChip,
  WarehousePicker,
  confirm,
  failureParts,
  formatQuantity,
  sendRequest,
  toast,
  useBlocksApi,
  type RequestSpec,
} from '../../shell/blocks';
import { planRequest } from '../planRequests';
import { failedWith } from './actions';
import {
  PLAN_TONES,
  allocatedOf,
  allocationTone,
  positiveNumber,
  readDetail,
  shortId,
  withAllocation,
  withoutAllocation,
  type Allocation,
  type PlanItem,
} from './model';

export default function PlanDetailPage() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const navigate = useNavigate();
  const id = useParams().id ?? '';
  const [allocating, setAllocating] = useState<PlanItem | null>(null);
  const query = useQuery({
    queryKey: ['purchase-plan', id],
    queryFn: async () => readDetail(await sendRequest(api, planRequest('planDetail', { id }))),
    retry: false,
  });
  const plan = query.data;
  const allocations = plan?.warehouseMaterials ?? [];
  const sku = (r: { skuCode?: string; skuId?: string }) => r.skuCode || shortId(r.skuId);
  const replace = (materials: unknown[]): RequestSpec =>
    planRequest('planAllocations', { id }, { materials });
  const statusLabel = (s: string) => t(`planDetail.status.${s}`, s);

  const remove = async (a: Allocation) => {
    const ok = await confirm({
      kind: 'danger',
      title: t('planDetail.confirmDeleteAllocTitle', '删除该备货分配?'),
      message: t('planDetail.confirmDeleteAlloc', 'Confirm delete this warehouse allocation?'),
      confirmText: t('actions.delete', { ns: 'vezade-common', defaultValue: 'Delete' }),
    });
    if (!ok) return;
    try {
      await sendRequest(api, replace(withoutAllocation(allocations, a.id)));
      toast.success(t('messages.deleteSuccess', { ns: 'vezade-common', defaultValue: 'Deleted' }));
      await query.refetch();
    } catch (e) {
      toast.error(
        failureText(t('messages.deleteFailed', { ns: 'vezade-common', defaultValue: 'Delete failed' }), e),
      );
    }
  };

  if (!plan && query.isPending) return <Spin style={{ display: 'block', margin: 48 }} />;
  return (
    <PageFrame testId="purchase-plan-detail">
      <PageHeader
        title={
          <>
            <Button
              type="text"
              icon={<ArrowLeftOutlined />}
              aria-label={t('actions.back', { ns: 'vezade-common', defaultValue: 'Back' })}
              onClick={() => navigate('/purchase/plans')}
            />{' '}
            {t('planDetail.title', 'Purchase Plan Detail')}
            {plan?.planNo ? ` · ${plan.planNo}` : ''}
          </>
        }
        extra={plan && <StatusChip status={plan.status} tones={PLAN_TONES} label={statusLabel} />}
        actions={
          <Button icon={<ReloadOutlined />} loading={query.isFetching} onClick={() => void query.refetch()}>
            {t('actions.refresh', { ns: 'vezade-common', defaultValue: 'Refresh' })}
          </Button>
        }
      />
      {query.isError && (
        <Alert
          type="error"
          showIcon
          role="alert"
          style={{ marginBottom: 12 }}
          title={`load failed: ${failureParts(query.error).status}`}
          action={
            <Button size="small" onClick={() => void query.refetch()}>
              {t('actions.retry', { ns: 'vezade-common', defaultValue: 'Retry' })}
            </Button>
          }
        />
      )}
      {plan && (
        <>
          <Descriptions size="small" column={2} bordered style={{ marginBottom: 16 }}>
            <Descriptions.Item label={t('planDetail.field.planName', 'Plan Name')}>
              {plan.planName || '-'}
            </Descriptions.Item>
            <Descriptions.Item label={t('planDetail.field.currency', 'Currency')}>
              {plan.currency || '-'}
            </Descriptions.Item>
            <Descriptions.Item label={t('planDetail.field.expectedDate', 'Expected Date')}>
              {plan.expectedDeliveryDate ? String(plan.expectedDeliveryDate).slice(0, 10) : '-'}
            </Descriptions.Item>
            <Descriptions.Item label={t('planDetail.field.totalQty', 'Total Qty')}>
              {formatQuantity(plan.totalQuantity ?? 0)}
            </Descriptions.Item>
            <Descriptions.Item label={t('planDetail.field.remark', 'Remark')} span={2}>
              {plan.notes || '-'}
            </Descriptions.Item>
          </Descriptions>
          <Tabs
            items={[
              {
                key: 'items',
                label: t('planDetail.tab.items', 'Plan Items'),
                children: (
                  <DataTable<PlanItem>
                    rows={plan.items}
                    rowKey={(i) => String(i.id ?? i.skuId)}
                    empty={t('planDetail.itemEmpty', 'No items')}
                    columns={[
                      { key: 'sku', label: t('planDetail.itemCol.sku', 'SKU'), render: sku },
                      {
                        key: 'skuName',
                        label: t('planDetail.itemCol.name', 'Name'),
                        render: (i) => i.skuName || '-',
                      },
                      {
                        key: 'totalQty',
                        label: t('planDetail.itemCol.planQty', 'Planned Qty'),
                        render: (i) => formatQuantity(i.totalQty),
                      },
                      {
                        key: 'allocated',
                        label: t('planDetail.itemCol.allocated', 'Allocated'),
                        render: (i) => (
                          <StatusChip
                            status="allocated"
                            tones={{ allocated: allocationTone(i, allocations) }}
                            label={() => formatQuantity(allocatedOf(i, allocations))}
                          />
                        ),
                      },
                      {
                        key: 'unitPrice',
                        label: t('planDetail.itemCol.expectedUnitPrice', 'Estimated Unit Price'),
                        render: (i) => (i.unitPrice == null ? '-' : String(i.unitPrice)),
                      },
                      {
                        key: 'notes',
                        label: t('planDetail.itemCol.remark', 'Remark'),
                        render: (i) => i.notes || '-',
                      },
                      {
                        key: 'ops',
                        label: t('actions.operation', { ns: 'vezade-common', defaultValue: 'Actions' }),
                        render: (i) => (
                          <Button size="small" onClick={() => setAllocating(i)}>
                            {t('planDetail.allocateBtn', 'Allocate Warehouse')}
                          </Button>
                        ),
                      },
                    ]}
                  />
                ),
              },
              {
                key: 'allocations',
                label: t('planDetail.tab.allocations', 'Warehouse Allocation'),
                children: (
                  <DataTable<Allocation>
                    rows={allocations}
                    rowKey={(a) => String(a.id)}
                    empty={t('planDetail.allocEmpty', 'No warehouse allocations')}
                    columns={[
                      { key: 'sku', label: t('planDetail.allocCol.sku', 'SKU'), render: sku },
                      {
                        key: 'warehouse',
                        label: t('planDetail.allocCol.targetWarehouse', 'Target Warehouse'),
                        render: (a) => a.warehouseName || shortId(a.warehouseId),
                      },
                      {
                        key: 'qty',
                        label: t('planDetail.allocCol.qty', 'Allocated Qty'),
                        render: (a) => formatQuantity(a.qty),
                      },
                      {
                        key: 'ops',
                        label: t('actions.operation', { ns: 'vezade-common', defaultValue: 'Actions' }),
                        render: (a) => <RowIconButton kind="delete" onClick={() => void remove(a)} />,
                      },
                    ]}
                  />
                ),
              },
            ]}
          />
        </>
      )}
      <FormDialog
        open={allocating !== null}
        title={t('planDetail.allocModal.title', 'Allocate to Warehouse')}
        submitText={t('planDetail.allocModal.submitBtn', 'Confirm Allocation')}
        idPrefix="plan-alloc"
        fields={[
          {
            key: 'warehouseId',
            label: t('planDetail.allocModal.warehouse', '仓库'),
            kind: 'custom',
            required: true,
            render: ({ value, onChange }) => (
              <WarehousePicker label={false} value={value as string} onChange={(w) => onChange(w ?? '')} />
            ),
          },
          {
            key: 'qty',
            label: t('planDetail.allocModal.qty', 'Allocated Qty'),
            kind: 'number',
            required: true,
          },
        ]}
        validate={(v) =>
          !v.warehouseId || positiveNumber(v.qty) === undefined
            ? t('planDetail.allocRequired', 'Please select a warehouse and enter a quantity')
            : null
        }
        onSubmit={async (v) => {
          const added = {
            warehouseId: String(v.warehouseId),
            skuId: allocating?.skuId,
            qty: positiveNumber(v.qty),
          };
          try {
            await sendRequest(api, replace(withAllocation(allocations, added)));
          } catch (e) {
            toast.error(failedWith(t('planDetail.allocFailed', 'Allocation failed'), e));
            throw e;
          }
          toast.success(t('planDetail.allocated', 'Allocated to warehouse'));
          await query.refetch();
        }}
        onClose={() => setAllocating(null)}
      />
    </PageFrame>
  );
}
