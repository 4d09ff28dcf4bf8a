// "/dispatch-oversea/forms": the overseas dispatch forms, their review and creation.
import { useState } from 'react';
import { Button } from 'antd';
import { EyeOutlined, PlusOutlined } from '@ant-design/icons';
import { useNavigate } from 'react-router';
import {
  ListBlock,
  StatusActionButtons,
  WarehousePicker,
  formatLocalDate,
  useBlocksApi,
  type ListFilter,
  type TableColumn,
} from '../../shell/blocks';
import { shipRequest } from '../requests';
import { AuditChip } from './AuditChip';
import { CreateFormDialog } from './CreateFormDialog';
import { AUDIT_STATUSES, formName, head, useDispatchText, type DispatchForm } from './dispatch';
import { reviewActions } from './review';

export const DISPATCH_LIST = 'dispatch-oversea-forms';

const warehouseFilter = (key: string, label: string): ListFilter => ({
  key,
  kind: 'custom',
  live: true,
  width: 220,
  render: (value, onChange) => (
    <WarehousePicker label={label} value={(value as string) || null} onChange={(id) => onChange(id ?? '')} />
  ),
});

export default function DispatchFormsPage() {
  const text = useDispatchText();
  const api = useBlocksApi();
  const navigate = useNavigate();
  const [creating, setCreating] = useState<(() => Promise<void>) | null>(null);
  const open = (id: string) => navigate(`/dispatch-oversea/forms/${encodeURIComponent(id)}`);
  const review = reviewActions(text, api, {
    approve: text('approve', '审核通过'),
    approved: text('approvedDone', '已审核通过'),
    icons: true,
  });

  const columns: TableColumn<DispatchForm>[] = [
    { key: 'formNo', label: text('col.formNo', '单号'), render: formName },
    {
      key: 'fromWarehouseId',
      label: text('fromWarehouse', '出库仓'),
      render: (r) => head(r.fromWarehouseId, 8),
    },
    { key: 'toWarehouseId', label: text('toWarehouse', '目标仓'), render: (r) => head(r.toWarehouseId, 8) },
    { key: 'country', label: text('country', '国家'), render: (r) => r.country || '-' },
    { key: 'boxNum', label: text('col.boxNum', '箱数'), align: 'right', render: (r) => r.boxNum ?? 0 },
    {
      key: 'auditStatus',
      label: text('status', '状态'),
      render: (r) => <AuditChip status={r.auditStatus} />,
    },
    {
      key: 'createDate',
      label: text('col.created', '创建'),
      render: (r) => formatLocalDate(r.createDate, { missing: '-' }),
    },
  ];
  return (
    <>
      <ListBlock<DispatchForm>
        title={text('title', '海外仓调拨单')}
        name={DISPATCH_LIST}
        testId="dispatch-forms"
        request={(filters, page) =>
          shipRequest('dispatchList', undefined, {
            ...filters,
            ...(filters.auditStatus !== undefined ? { auditStatus: Number(filters.auditStatus) } : {}),
            ...page,
          })
        }
        paging={{ mode: 'server', pageSize: 20, pager: 'simple' }}
        texts={{
          empty: text('empty', '暂无单据'),
          search: text('query', '查询'),
          total: text('total', '共 {{total}}'),
        }}
        filters={[
          { key: 'formNo', kind: 'search', placeholder: text('searchNo', '按单号搜索') },
          warehouseFilter('fromWarehouseId', text('fromWarehouse', '出库仓')),
          warehouseFilter('toWarehouseId', text('toWarehouse', '目标仓')),
          {
            key: 'country',
            kind: 'search',
            label: text('country', '国家'),
            placeholder: 'US/JP/..',
            width: 120,
          },
          {
            key: 'auditStatus',
            kind: 'select',
            label: text('status', '状态'),
            placeholder: text('all', '全部'),
            width: 140,
            options: Object.entries(AUDIT_STATUSES).map(([value, s]) => ({ value, label: s.label })),
          },
        ]}
        columns={columns}
        rowActions={(r, ctx) => (
          <>
            <Button
              size="small"
              type="text"
              icon={<EyeOutlined />}
              aria-label={text('view', '查看')}
              title={text('view', '查看')}
              onClick={() => open(r.id)}
            />
            <StatusActionButtons decl={review} record={r} size="small" onDone={() => void ctx.reload()} />
          </>
        )}
        headerActions={(ctx) => (
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(() => ctx.reload)}>
            {text('new', '新建调拨单')}
          </Button>
        )}
      />
      <CreateFormDialog
        open={creating !== null}
        onClose={() => setCreating(null)}
        onCreated={(id) => {
          void creating?.();
          setCreating(null);
          if (id) open(id);
        }}
      />
    </>
  );
}
