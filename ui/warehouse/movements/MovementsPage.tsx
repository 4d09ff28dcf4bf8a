import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation } from 'react-router';
import { Alert, Button, Checkbox, Empty, Flex, Input, Select, Space, Typography } from 'antd';
import { EyeOutlined, PlusOutlined, ReloadOutlined } from '@ant-design/icons';
import {
  DataTable,
  PageHeader,
  StatusActionButtons,
  confirm,
  formatDateTime,
  formatQuantity,
  listItems,
  sendRequest,
  toast,
  useBlocksApi,
  type TableColumn,
} from '../../shell/blocks';
import { nameOrId, useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { failureStatus } from './failures';
import { OrderCreateDialog } from './OrderCreateDialog';
import { OrderDetailDialog } from './OrderDetailDialog';
import { OrderImportDialog } from './OrderImportDialog';
import { OrderStatusChip } from './OrderStatusChip';
import {
  ORDER_KINDS,
  ORDER_STATUSES,
  cancellable,
  kindOfRoute,
  selectionState,
  toggleAll,
  toggleOne,
  type OrderKind,
  type WarehouseOrder,
} from './orders';
import { downloadWorkbook } from './workbooks';
import { movementActions } from './actions';

/** One screen for the stock movements of one kind. */
export function MovementsScreen({ kind }: { kind: OrderKind }) {
  const api = useBlocksApi();
  const text = useWarehouseText();
  const info = ORDER_KINDS[kind];
  const title = text(`orderKind.${kind}`, info.title);

  const [rows, setRows] = useState<WarehouseOrder[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState('');
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [creating, setCreating] = useState(false);
  const [importing, setImporting] = useState(false);
  const [viewing, setViewing] = useState<WarehouseOrder | null>(null);
  const [busy, setBusy] = useState(false);
  const loadSeq = useRef(0);
  const searchRef = useRef(search);
  searchRef.current = search;

  const filters = useCallback(
    (statusValue: string, searchText: string) => {
      const body: Record<string, unknown> = { kind };
      if (searchText.trim()) body.search = searchText.trim();
      if (statusValue) body.status = statusValue;
      return body;
    },
    [kind],
  );
  const [applied, setApplied] = useState<{ search: string; status: string }>({ search: '', status: '' });

  const load = useCallback(
    async (statusValue: string, searchText: string) => {
      const seq = ++loadSeq.current;
      setLoading(true);
      setApplied({ search: searchText.trim(), status: statusValue });
      try {
        const answer = await sendRequest(
          api,
          warehouseRequest('orderList', undefined, filters(statusValue, searchText)),
        );
        if (seq !== loadSeq.current) return;
        const next = listItems<WarehouseOrder>(answer);
        setRows(next);
        setLoadError(null);
        const present = new Set(next.map((r) => r.id));
        setSelected((s) => new Set([...s].filter((k) => present.has(k))));
      } catch (e) {
        if (seq !== loadSeq.current) return;
        // The rows of the last good load stay.
        setLoadError(text('order.loadFailed', 'load failed: {{status}}', { status: failureStatus(e) }));
      } finally {
        if (seq === loadSeq.current) setLoading(false);
      }
    },
    [api, filters, text],
  );

  // Opening the screen and every status change load; the search text waits for Enter or a button.
  useEffect(() => {
    void load(status, searchRef.current);
  }, [load, status]);
  const reload = useCallback(() => load(status, searchRef.current), [load, status]);

  const rowKeys = useMemo(() => rows.map((r) => r.id), [rows]);
  const headerState = selectionState(selected, rowKeys);
  const selectedCount = rowKeys.filter((k) => selected.has(k)).length;

  const actions = useMemo(() => movementActions(kind, text, api), [kind, text, api]);

  const batchCancel = async () => {
    const ok = await confirm({
      kind: 'danger',
      title: text('order.confirmBatchDeleteTitle', '批量取消单据?'),
      message: text('order.confirmBatchDelete', 'Delete {{count}} selected orders?', {
        count: selectedCount,
      }),
      confirmText: text('order.batchDelete', 'Batch delete'),
    });
    if (!ok) return;
    setBusy(true);
    try {
      const targets = rows.filter((r) => selected.has(r.id) && cancellable(r));
      let done = 0;
      let failed = 0;
      for (const order of targets) {
        try {
          await sendRequest(api, warehouseRequest('orderCancel', { id: order.id }, {}));
          done += 1;
        } catch {
          failed += 1;
        }
      }
      const summary = text('order.batchDeleted', 'Deleted {{count}} orders', { count: done });
      if (failed > 0) {
        toast.error(
          `${summary}; ${text('order.batchDeleteFailedCount', '{{count}} could not be cancelled', { count: failed })}`,
        );
      } else {
        toast.success(summary);
      }
      setSelected(new Set());
      await reload();
    } catch (e) {
      toast.error(
        text('order.batchDeleteFailed', 'Batch delete failed: {{message}}', { message: failureStatus(e) }),
      );
    } finally {
      setBusy(false);
    }
  };

  const exportOrders = async () => {
    const body = { ...filters(applied.status, applied.search), pageSize: 500 };
    try {
      await downloadWorkbook(
        api,
        warehouseRequest('orderExport', undefined, body),
        `warehouse-orders-${kind}.xlsx`,
      );
      toast.success(text('order.export', 'Export'));
    } catch (e) {
      toast.error(text('order.exportFailed', 'export failed: {{status}}', { status: failureStatus(e) }));
    }
  };

  const columns: TableColumn<WarehouseOrder>[] = [
    {
      key: '__select',
      width: 48,
      label: (
        <Checkbox
          aria-label={text('order.selectAll', 'Select all')}
          checked={headerState === 'all'}
          indeterminate={headerState === 'some'}
          disabled={rows.length === 0}
          onChange={() => setSelected(toggleAll(selected, rowKeys))}
        />
      ),
      render: (r) => (
        <Checkbox
          aria-label={`${text('order.selectRow', 'Select')} ${r.orderNo ?? r.id}`}
          checked={selected.has(r.id)}
          onChange={() => setSelected((s) => toggleOne(s, r.id))}
        />
      ),
    },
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
  if (info.transfer) {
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
      render: (r) => <OrderStatusChip status={r.status} text={text} />,
    },
    {
      key: 'effectiveAt',
      label: text('order.col.effectiveAt', 'Effective Time'),
      render: (r) => formatDateTime(r.effectiveAt, { missing: '-' }),
    },
    {
      key: '__actions',
      label: text('order.col.actions', 'Actions'),
      render: (r) => (
        <Space size={4} wrap>
          <Button
            size="small"
            type="text"
            icon={<EyeOutlined />}
            aria-label={text('order.view', 'View')}
            title={text('order.view', 'View')}
            onClick={() => setViewing(r)}
          />
          <StatusActionButtons decl={actions} record={r} onDone={() => void reload()} />
        </Space>
      ),
    },
  );

  const filtered = applied.search !== '' || applied.status !== '';
  const newButton = (
    <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(true)}>
      {`${text('order.newPrefix', 'New ')}${title}`}
    </Button>
  );
  const empty = filtered ? (
    <Empty
      image={Empty.PRESENTED_IMAGE_SIMPLE}
      description={text('order.emptyFiltered', '没有符合条件的单据')}
    >
      <Button
        onClick={() => {
          setSearch('');
          searchRef.current = '';
          if (status === '') void load('', '');
          else setStatus('');
        }}
      >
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
    <div>
      <PageHeader
        title={title}
        actions={
          <>
            <Button icon={<ReloadOutlined />} onClick={() => void reload()}>
              {text('order.refresh', 'Refresh')}
            </Button>
            <Button onClick={() => setImporting(true)}>{text('order.import', 'Import')}</Button>
            <Button onClick={() => void exportOrders()}>{text('order.export', 'Export')}</Button>
            {newButton}
          </>
        }
      />
      <Flex wrap gap={8} align="center" justify="space-between" style={{ marginBottom: 12 }}>
        <Flex wrap gap={8} align="center">
          <Input
            allowClear
            style={{ width: 240 }}
            aria-label={text('order.searchPlaceholder', 'Search order no.')}
            placeholder={text('order.searchPlaceholder', 'Search order no.')}
            value={search}
            onChange={(e) => setSearch(e.target.value)}
            onPressEnter={() => void reload()}
          />
          <Select
            allowClear
            style={{ width: 160 }}
            aria-label={text('order.statusPlaceholder', 'Status')}
            placeholder={text('order.statusPlaceholder', 'Status')}
            value={status || undefined}
            onChange={(v) => setStatus(v ?? '')}
            options={ORDER_STATUSES.map(([value, label]) => ({
              value,
              label: text(`order.status.${value}`, label),
            }))}
          />
          <Button onClick={() => void reload()}>{text('order.search', 'Search')}</Button>
        </Flex>
        {selectedCount > 0 && (
          <Flex gap={8} align="center">
            <Typography.Text>
              {text('order.selected', '{{count}} selected', { count: selectedCount })}
            </Typography.Text>
            <Button danger type="primary" disabled={busy} onClick={() => void batchCancel()}>
              {text('order.batchDelete', 'Batch delete')}
            </Button>
          </Flex>
        )}
      </Flex>
      {loadError && <Alert type="error" showIcon title={loadError} style={{ marginBottom: 12 }} />}
      <DataTable<WarehouseOrder>
        rows={rows}
        columns={columns}
        rowKey={(r) => r.id}
        loading={loading}
        empty={loading ? undefined : empty}
      />
      {creating && (
        <OrderCreateDialog
          kind={kind}
          title={title}
          text={text}
          onClose={() => setCreating(false)}
          onCreated={() => void reload()}
        />
      )}
      {importing && (
        <OrderImportDialog
          kind={kind}
          title={title}
          text={text}
          onClose={() => setImporting(false)}
          onImported={() => void reload()}
        />
      )}
      {viewing && (
        <OrderDetailDialog
          kind={kind}
          title={title}
          order={viewing}
          text={text}
          onClose={() => setViewing(null)}
        />
      )}
    </div>
  );
}

/** The page of the five movement routes: the kind follows the tab's route. */
export default function MovementsPage() {
  const { pathname } = useLocation();
  return <MovementsScreen kind={kindOfRoute(pathname)} />;
}
