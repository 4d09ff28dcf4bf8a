// Stocking plan items: purchase and ship plan items (server-paged), their summary, add and clear.
import { useState } from 'react';
import { Button, Segmented, Typography } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { errorMessage, useInvalidateList } from '../../shell/api';
import {
  FormDialog,
  ListBlock,
  ProductPicker,
  RowIconButton,
  StatusChip,
  WarehousePicker,
  confirm,
  formatDateTime,
  formatQuantity,
  sendRequest,
  toast,
  useBlocksApi,
  useDeleteRecord,
  type ListContext,
} from '../../shell/blocks';
import { ORDER_PLAN_ITEMS, planRequest } from '../planRequests';
import { itemBody, short, type PlanItemRow, type SummaryRow } from './model';

type Tab = 'purchase' | 'ship' | 'summary';

export default function OrderPlanPage() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const invalidate = useInvalidateList();
  const remove = useDeleteRecord();
  const [tab, setTab] = useState<Tab>('purchase');
  const [adding, setAdding] = useState(false);
  const deleteText = t('actions.delete', { ns: 'vezade-common', defaultValue: 'Delete' });
  const reloadAll = () => void invalidate(ORDER_PLAN_ITEMS);

  const clearAll = async () => {
    const ok = await confirm({
      kind: 'destructive',
      title: t('orderPlan.clearTitle', '清空全部备货计划?'),
      message: t('orderPlan.clearMessage', '清空全部备货计划?该操作不可恢复'),
      detail: t('orderPlan.clearDetail', '该操作不可恢复,所有备货计划项将被永久删除。'),
      confirmText: deleteText,
    });
    if (!ok) return;
    try {
      await sendRequest(api, planRequest('itemsClear'));
      toast.success(t('orderPlan.cleared', '成功'));
      reloadAll();
    } catch (e) {
      toast.error(errorMessage(e));
    }
  };

  const header = () => (
    <>
      <Button danger onClick={() => void clearAll()}>
        {t('orderPlan.clear', '清空')}
      </Button>
      <Button type="primary" icon={<PlusOutlined />} onClick={() => setAdding(true)}>
        {t('orderPlan.add', '新增计划项')}
      </Button>
    </>
  );
  const tabs = (
    <Segmented<Tab>
      style={{ marginBottom: 12 }}
      value={tab}
      onChange={setTab}
      options={[
        { value: 'purchase', label: t('orderPlan.tab.purchase', '采购计划') },
        { value: 'ship', label: t('orderPlan.tab.ship', '发货计划') },
        { value: 'summary', label: t('orderPlan.tab.summary', '汇总') },
      ]}
    />
  );
  const common = {
    testId: 'order-plan',
    title: t('orderPlan.title', '备货计划'),
    name: ORDER_PLAN_ITEMS,
    intro: tabs,
    headerActions: header,
    texts: { empty: t('orderPlan.empty', '无数据'), total: t('orderPlan.total', '共 {{total}}') },
  };

  return (
    <>
      {tab === 'summary' ? (
        <ListBlock<SummaryRow>
          {...common}
          request={planRequest('itemSummary')}
          paging={{ mode: 'none' }}
          rowKey={(r) => String(r.ftype)}
          columns={[
            {
              key: 'ftype',
              label: t('orderPlan.col.kind', '类型'),
              render: (r) => (
                <StatusChip
                  status={r.ftype === 0 ? 'purchase' : 'ship'}
                  tones={{ purchase: 'primary', ship: 'success' }}
                  label={(s) =>
                    s === 'purchase' ? t('orderPlan.kind.purchase', '采购') : t('orderPlan.kind.ship', '发货')
                  }
                />
              ),
            },
            {
              key: 'count',
              label: t('orderPlan.col.count', '记录数'),
              render: (r) => formatQuantity(r.count ?? 0),
            },
            {
              key: 'total',
              label: t('orderPlan.col.total', '总数量'),
              render: (r) => formatQuantity(r.total ?? 0),
            },
          ]}
        />
      ) : (
        <ListBlock<PlanItemRow>
          {...common}
          key={tab}
          request={(filters, page) =>
            planRequest('itemList', undefined, { ...page, ftype: tab === 'purchase' ? 0 : 1, ...filters })
          }
          paging={{ mode: 'server', pageSize: 30, pager: 'simple' }}
          filters={[
            {
              key: 'sku',
              kind: 'custom',
              width: 260,
              render: (value, onChange) => (
                <ProductPicker
                  label={false}
                  value={(value as string) || undefined}
                  onChange={(id) => onChange(id ?? '')}
                />
              ),
            },
            {
              key: 'warehouseId',
              kind: 'custom',
              render: (value, onChange) => (
                <WarehousePicker
                  label={false}
                  value={(value as string) || undefined}
                  onChange={(id) => onChange(id ?? '')}
                />
              ),
            },
          ]}
          columns={[
            { key: 'sku', label: 'SKU' },
            {
              key: 'warehouseId',
              label: t('orderPlan.col.warehouse', '仓库'),
              render: (r) => short(r.warehouseId),
            },
            {
              key: 'quantity',
              label: t('orderPlan.col.quantity', '数量'),
              render: (r) => <Typography.Text strong>{formatQuantity(r.quantity)}</Typography.Text>,
            },
            {
              key: 'optTime',
              label: t('orderPlan.col.optTime', '更新时间'),
              render: (r) => formatDateTime(r.optTime, { missing: '-' }),
            },
          ]}
          rowActions={(r, ctx: ListContext<PlanItemRow>) => (
            <RowIconButton
              kind="delete"
              onClick={async () => {
                const gone = await remove(
                  {
                    title: t('orderPlan.deleteTitle', '删除备货计划项?'),
                    message: t('orderPlan.deleteMessage', '确认删除该计划项?'),
                  },
                  planRequest('itemDelete', { id: r.id }),
                );
                if (gone) await ctx.reload();
              }}
            />
          )}
        />
      )}
      <FormDialog
        open={adding}
        title={t('orderPlan.add', '新增计划项')}
        submitText={t('orderPlan.save', '保存')}
        cancelText={t('orderPlan.cancel', '取消')}
        idPrefix="order-plan-item"
        fields={[
          { key: 'sku', label: 'SKU', required: true },
          {
            key: 'warehouseId',
            label: t('orderPlan.col.warehouse', '仓库'),
            kind: 'custom',
            required: true,
            render: ({ value, onChange }) => (
              <WarehousePicker
                label={false}
                value={(value as string) || undefined}
                onChange={(id) => onChange(id ?? '')}
              />
            ),
          },
          { key: 'quantity', label: t('orderPlan.col.quantity', '数量'), kind: 'number', required: true },
        ]}
        validate={(v) => {
          if (!String(v.sku ?? '').trim() || !v.warehouseId)
            return t('orderPlan.required', '请填写 SKU 并选择仓库');
          return itemBody(v, 0) ? null : t('orderPlan.quantityInvalid', '数量必须是大于 0 的数字');
        }}
        onSubmit={async (v) => {
          try {
            await sendRequest(
              api,
              planRequest('itemAdd', undefined, itemBody(v, tab === 'purchase' ? 0 : 1)),
            );
          } catch (e) {
            toast.error(errorMessage(e));
            throw e;
          }
          toast.success(t('orderPlan.saved', '保存成功'));
          reloadAll();
        }}
        onClose={() => setAdding(false)}
      />
    </>
  );
}
