import { useMemo, useRef, useState } from 'react';
import { Tag } from 'antd';
import {
  CrudPage,
  ProductPicker,
  StatusActionButtons,
  WarehousePicker,
  failureParts,
  prompt,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
  type FieldSpec,
  type StatusActions,
  type TableColumn,
} from '../../shell/blocks';
import { materialRequest, materialRequests } from '../material-requests';
import { numberOr, orDash, useMaterialText } from './common';
import { ASSEMBLY_STATUSES, offers, parseAmount, type AssemblyOrder } from './assemblyActions';
import { StockInDialog } from './StockInDialog';

export default function AssemblyOrdersPage() {
  const text = useMaterialText();
  const shared = useShared();
  const api = useBlocksApi();
  const [stockIn, setStockIn] = useState<AssemblyOrder | null>(null);
  const reloadRef = useRef<() => Promise<void>>(async () => undefined);

  const typeLabel = (ftype: string) =>
    ftype === 'dis'
      ? text('assemblyExec.ftype.dis', 'Disassemble')
      : text('assemblyExec.ftype.ass', 'Assemble');
  const statusLabel = (n: number, fallback: string) => text(`assemblyExec.status.${n}`, fallback);
  const failure = (e: unknown) => {
    const { status, body } = failureParts(e);
    return body || status;
  };

  const decl = useMemo<StatusActions<AssemblyOrder>>(() => {
    const send = (
      op: Parameters<typeof materialRequest>[0],
      o: AssemblyOrder,
      query?: Record<string, unknown>,
    ) => sendRequest(api, materialRequest(op, op === 'assemblyDelete' ? undefined : { id: o.id }, query));
    const success = text('assemblyExec.success', 'Success');
    return {
      status: (o) => String(o.auditStatus),
      name: (o) => o.number,
      actions: [
        {
          key: 'stockIn',
          label: text('assemblyExec.stockIn', 'Stock In'),
          primary: true,
          when: offers.stockIn,
          open: (o) => setStockIn(o),
        },
        {
          key: 'changeAmount',
          label: text('assemblyExec.changeQty', 'Change Qty'),
          when: offers.changeAmount,
          open: (o) =>
            void (async () => {
              const input = await prompt({
                title: text('assemblyExec.newAmount', 'Enter new amount'),
                defaultValue: String(o.amount),
                required: true,
              });
              if (input === null) return;
              const value = parseAmount(input);
              if (value === null) {
                toast.error(text('assemblyExec.newAmountInvalid', '请输入非负数字'));
                return;
              }
              try {
                await send('assemblyChangeAmount', o, { value });
                toast.success(success);
                void reloadRef.current();
              } catch (e) {
                toast.error(failure(e));
              }
            })(),
        },
        {
          key: 'stop',
          label: text('assemblyExec.stop', 'Stop'),
          when: offers.stop,
          ask: {
            kind: 'confirm',
            title: text('assemblyExec.confirmStopTitle', '停止组装执行?'),
            message: text('assemblyExec.confirmStop', 'Stop this order?'),
            confirmText: text('assemblyExec.actionStop', '停止'),
          },
          request: (o) => send('assemblyStop', o),
          success,
          failure,
        },
        {
          key: 'reset',
          label: text('assemblyExec.reset', 'Reset'),
          when: offers.reset,
          request: (o) => send('assemblyReset', o),
          success,
          failure,
        },
        {
          key: 'delete',
          label: shared('actions.delete'),
          danger: true,
          when: offers.remove,
          ask: {
            kind: 'danger',
            title: text('assemblyExec.confirmDeleteTitle', '删除组装执行单?'),
            message: text('assemblyExec.confirmDelete', 'Cancel this order?'),
            confirmText: shared('actions.delete'),
          },
          request: (o) => send('assemblyDelete', o, { ids: o.id }),
          success: text('common.deleted', 'Deleted'),
          failure,
        },
      ],
    };
  }, [api, text, shared]);

  const columns: TableColumn<AssemblyOrder>[] = [
    { key: 'number', label: text('assemblyExec.col.number', 'Order No') },
    {
      key: 'ftype',
      label: text('assemblyExec.col.type', 'Type'),
      render: (o) => <Tag color={o.ftype === 'dis' ? 'purple' : 'blue'}>{typeLabel(o.ftype)}</Tag>,
    },
    {
      key: 'mainSkuCode',
      label: text('assemblyExec.col.sku', 'Main SKU'),
      render: (o) => orDash(o.mainSkuCode, '--'),
    },
    {
      key: 'warehouseName',
      label: text('assemblyExec.col.warehouse', 'Warehouse'),
      render: (o) => orDash(o.warehouseName, '--'),
    },
    { key: 'amount', label: text('assemblyExec.col.amount', 'Amount'), align: 'right' },
    { key: 'amountHandle', label: text('assemblyExec.col.handled', 'Handled'), align: 'right' },
    {
      key: 'auditStatus',
      label: text('assemblyExec.col.status', 'Status'),
      render: (o) => {
        const known = ASSEMBLY_STATUSES.find(([n]) => n === o.auditStatus);
        return (
          <Tag color={known?.[2]}>
            {o.auditStatusName || (known ? statusLabel(known[0], known[1]) : o.auditStatus)}
          </Tag>
        );
      },
    },
  ];

  const fields: FieldSpec[] = [
    {
      key: 'ftype',
      label: text('assemblyExec.form.type', 'Type'),
      kind: 'select',
      default: 'ass',
      options: [
        { value: 'ass', label: typeLabel('ass') },
        { value: 'dis', label: typeLabel('dis') },
      ],
    },
    {
      key: 'mainSkuId',
      label: text('assemblyExec.form.sku', 'SKU'),
      kind: 'custom',
      required: true,
      render: ({ value, onChange, id }) => (
        <ProductPicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(next) => onChange(next ?? '')}
        />
      ),
    },
    {
      key: 'warehouseId',
      label: text('assemblyExec.form.warehouse', '仓库'),
      kind: 'custom',
      required: true,
      render: ({ value, onChange, id }) => (
        <WarehousePicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(next) => onChange(next ?? '')}
        />
      ),
    },
    { key: 'amount', label: text('assemblyExec.form.amount', 'Amount'), kind: 'number', required: true },
    { key: 'remark', label: text('assemblyExec.form.remark', 'Remark'), kind: 'textarea', full: true },
  ];

  return (
    <>
      <CrudPage<AssemblyOrder>
        title={text('assemblyExec.title', 'Assembly / Disassembly Orders')}
        name="assembly-orders"
        texts={{
          create: text('assemblyExec.create', 'New Order'),
          newTitle: text('assemblyExec.create', 'New Order'),
          created: text('common.created', 'Created successfully'),
          saveFailed: text('assemblyExec.createFailed', 'Create failed: {{status}} {{body}}'),
          loadFailed: text('common.loadFailed', 'load failed: {{status}} {{body}}'),
          empty: text('assemblyExec.empty', 'No data'),
        }}
        filters={[
          {
            key: 'searchType',
            kind: 'select',
            live: false,
            width: 140,
            label: text('assemblyExec.searchBy', 'Search by'),
            options: [
              { value: 'number', label: text('assemblyExec.searchType.number', 'Order No') },
              { value: 'sku', label: text('assemblyExec.searchType.sku', 'Main SKU') },
              { value: 'shipment', label: text('assemblyExec.searchType.shipment', 'Shipment') },
            ],
          },
          { key: 'search', kind: 'search', placeholder: text('assemblyExec.search', 'Search...') },
          {
            key: 'ftype',
            kind: 'select',
            width: 150,
            placeholder: text('assemblyExec.allTypes', 'All Types'),
            options: [
              { value: 'ass', label: typeLabel('ass') },
              { value: 'dis', label: typeLabel('dis') },
            ],
          },
          {
            key: 'auditStatus',
            kind: 'select',
            width: 150,
            placeholder: text('assemblyExec.allStatus', 'All Status'),
            options: ASSEMBLY_STATUSES.map(([n, label]) => ({ value: n, label: statusLabel(n, label) })),
          },
        ]}
        initialFilters={{ searchType: 'number' }}
        list={(filters, page) =>
          materialRequest('assemblyList', undefined, { searchType: 'number', ...filters, ...page })
        }
        paging={{ mode: 'server', pageSize: 20 }}
        collection={materialRequests.assemblyCreate.path}
        canEdit={false}
        columns={columns}
        fields={fields}
        toBody={(values) => {
          const remark = String(values.remark ?? '').trim();
          return {
            ftype: values.ftype || 'ass',
            mainSkuId: values.mainSkuId,
            warehouseId: values.warehouseId,
            amount: numberOr(values.amount, 0),
            ...(remark ? { remark } : {}),
          };
        }}
        requiredMessage={() => text('assemblyExec.fillRequired', 'Fill required fields')}
        rowActions={(o, ctx) => {
          reloadRef.current = ctx.reload;
          return <StatusActionButtons decl={decl} record={o} onDone={() => void ctx.reload()} />;
        }}
      />
      <StockInDialog
        order={stockIn}
        onClose={() => setStockIn(null)}
        onDone={() => {
          setStockIn(null);
          void reloadRef.current();
        }}
      />
    </>
  );
}
