import { useMemo, useState } from 'react';
import { useLocation } from 'react-router';
import { useQueryClient } from '@tanstack/react-query';
import { Button, Empty, Flex, Typography } from 'antd';
import { EyeOutlined, PlusOutlined } from '@ant-design/icons';
import {
  ListBlock,
  StatusActionButtons,
  StatusChip,
  formatDateTime,
  formatQuantity,
  runBatchAction,
  toast,
  useBlocksApi,
  type FilterValues,
  type ListContext,
  type TableColumn,
} from '../../shell/blocks';
import { nameOrId, useWarehouseText, type WarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { failureStatus } from './failures';
import { OrderCreateDialog } from './OrderCreateDialog';
import { OrderDetailDialog } from './OrderDetailDialog';
import { OrderImportDialog } from './OrderImportDialog';
import {
  ORDER_KINDS,
  ORDER_STATUSES,
  cancellable,
  kindOfRoute,
  orderStatusChip,
  type OrderKind,
  type WarehouseOrder,
} from './orders';
import { downloadWorkbook } from './workbooks';
import { movementActions } from './actions';

const LIST_NAME = 'warehouse-orders';

type Dialog = { kind: 'create' } | { kind: 'import' } | { kind: 'view'; order: WarehouseOrder } | null;

function orderColumns(kind: OrderKind, text: WarehouseText): TableColumn<WarehouseOrder>[] {
  const chip = orderStatusChip(text);
  const columns: TableColumn<WarehouseOrder>[] = [
    {
      key: 'orderNo',
      label: text('order.col.orderNo', 'Order No.'),
      render: (r) => <Typography.Text code>{r.orderNo ?? '-'}</Typography.Text>,
    },
    {
      key: 'warehouseName',
      label: text('order.col.warehouse', 'Warehouse'),
      render: (r) => nameOrId(r.warehouseName, r.warehouseId) || '-',
    },
  ];
  if (ORDER_KINDS[kind].transfer) {
    columns.push({
      key: 'targetWarehouseName',
      label: text('order.col.targetWarehouse', 'Target Warehouse'),
      render: (r) => nameOrId(r.targetWarehouseName, r.targetWarehouseId) || '-',
    });
  }
  columns.push(
    {
      key: 'totalQuantity',
      label: text('order.col.quantity', 'Quantity'),
      align: 'right',
      render: (r) => formatQuantity(r.totalQuantity, { missing: '-' }),
    },
    {
      key: 'status',
      label: text('order.col.status', 'Status'),
      render: (r) => <StatusChip status={r.status} {...chip} />,
    },
    {
      key: 'effectiveAt',
      label: text('order.col.effectiveAt', 'Effective Time'),
      render: (r) => formatDateTime(r.effectiveAt, { missing: '-' }),
    },
  );
  return columns;
}

/** One screen for the stock movements of one kind. */
export function MovementsScreen({ kind }: { kind: OrderKind }) {
  const api = useBlocksApi();
  const text = useWarehouseText();
  const title = text(`orderKind.${kind}`, ORDER_KINDS[kind].title);
  const [dialog, setDialog] = useState<Dialog>(null);
  const queryClient = useQueryClient();
  const reloadList = () => void queryClient.invalidateQueries({ queryKey: [LIST_NAME] });
  const actions = useMemo(() => movementActions(kind, text, api), [kind, text, api]);
  const columns = useMemo(() => orderColumns(kind, text), [kind, text]);
  const listBody = (filters: FilterValues) => ({ kind, ...filters });

  const batchCancel = async (ctx: ListContext<WarehouseOrder>) => {
    const cancel = actions.actions.find((a) => a.key === 'cancel');
    if (!cancel) return;
    // Completed and cancelled orders are left out; the count says how many were actually cancelled.
    const open = ctx.selected.filter(cancellable).length;
    const result = await runBatchAction(
      actions,
      {
        ...cancel,
        ask: {
          kind: 'danger',
          title: text('order.confirmBatchDeleteTitle', '批量取消单据?'),
          message: text('order.confirmBatchDelete', 'Delete {{count}} selected orders?', {
            count: ctx.selected.length,
          }),
          confirmText: text('order.batchDelete', 'Batch delete'),
        },
      },
      ctx.selected,
      {
        done: (count) => text('order.batchDeleted', 'Deleted {{count}} orders', { count }),
        failed: (count) =>
          `${text('order.batchDeleted', 'Deleted {{count}} orders', { count: open - count })}; ${text(
            'order.batchDeleteFailedCount',
            '{{count}} could not be cancelled',
            { count },
          )}`,
      },
    );
    if (result.done.length + result.failed.length === 0) return;
    ctx.clearSelection();
    await ctx.reload();
  };

  const exportOrders = async (applied: FilterValues) => {
    try {
      await downloadWorkbook(
        api,
        warehouseRequest('orderExport', undefined, { ...listBody(applied), pageSize: 500 }),
        `warehouse-orders-${kind}.xlsx`,
      );
      toast.success(text('order.export', 'Export'));
    } catch (e) {
      toast.error(text('order.exportFailed', 'export failed: {{status}}', { status: failureStatus(e) }));
    }
  };

  const newButton = (
    <Button type="primary" icon={<PlusOutlined />} onClick={() => setDialog({ kind: 'create' })}>
      {`${text('order.newPrefix', 'New ')}${title}`}
    </Button>
  );
  const emptyState = ({ applied, setFilters }: ListContext<WarehouseOrder>) =>
    Object.keys(applied).length > 0 ? (
      <Empty
        image={Empty.PRESENTED_IMAGE_SIMPLE}
        description={text('order.emptyFiltered', '没有符合条件的单据')}
      >
        <Button onClick={() => setFilters({ search: '', status: '' })}>
          {text('order.clearFilters', 'Clear filters')}
        </Button>
      </Empty>
    ) : (
      <Empty
        image={Empty.PRESENTED_IMAGE_SIMPLE}
        description={
          <Flex vertical gap={4} align="center">
            <Typography.Text strong>{`${text('order.emptyInitial', '还没有')}${title}`}</Typography.Text>
            <Typography.Text type="secondary">
              {text('order.emptyInitialDesc', '点击右上角新建按钮,开始管理出入库流程。')}
            </Typography.Text>
          </Flex>
        }
      >
        {newButton}
      </Empty>
    );

  return (
    <>
      <ListBlock<WarehouseOrder>
        key={kind}
        title={title}
        name={LIST_NAME}
        request={(filters) => warehouseRequest('orderList', undefined, listBody(filters))}
        texts={{
          refresh: text('order.refresh', 'Refresh'),
          search: text('order.search', 'Search'),
          loadFailed: text('order.loadFailed', 'load failed: {{status}}', { status: '{{status}} {{body}}' }),
        }}
        filters={[
          { key: 'search', kind: 'search', placeholder: text('order.searchPlaceholder', 'Search order no.') },
          {
            key: 'status',
            kind: 'select',
            width: 160,
            placeholder: text('order.statusPlaceholder', 'Status'),
            options: ORDER_STATUSES.map(([value, label]) => ({
              value,
              label: text(`order.status.${value}`, label),
            })),
          },
        ]}
        columns={columns}
        emptyState={emptyState}
        headerActions={(ctx) => (
          <>
            <Button onClick={() => setDialog({ kind: 'import' })}>{text('order.import', 'Import')}</Button>
            <Button onClick={() => void exportOrders(ctx.applied)}>{text('order.export', 'Export')}</Button>
            {newButton}
          </>
        )}
        rowActions={(r, ctx) => (
          <>
            <Button
              size="small"
              type="text"
              icon={<EyeOutlined />}
              aria-label={text('order.view', 'View')}
              title={text('order.view', 'View')}
              onClick={() => setDialog({ kind: 'view', order: r })}
            />
            <StatusActionButtons decl={actions} record={r} onDone={() => void ctx.reload()} />
          </>
        )}
        bulkActions={(ctx) => (
          <Button danger type="primary" onClick={() => void batchCancel(ctx)}>
            {text('order.batchDelete', 'Batch delete')}
          </Button>
        )}
      />
      {dialog?.kind === 'create' && (
        <OrderCreateDialog
          kind={kind}
          title={title}
          text={text}
          onClose={() => setDialog(null)}
          onCreated={reloadList}
        />
      )}
      {dialog?.kind === 'import' && (
        <OrderImportDialog
          kind={kind}
          title={title}
          text={text}
          onClose={() => setDialog(null)}
          onImported={reloadList}
        />
      )}
      {dialog?.kind === 'view' && (
        <OrderDetailDialog
          kind={kind}
          title={title}
          order={dialog.order}
          text={text}
          onClose={() => setDialog(null)}
        />
      )}
    </>
  );
}

/** The page of the five movement routes: the kind follows the tab's route. */
export default function MovementsPage() {
  const { pathname } = useLocation();
  return <MovementsScreen kind={kindOfRoute(pathname)} />;
}
