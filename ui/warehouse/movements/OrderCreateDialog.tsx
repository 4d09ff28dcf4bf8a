import { useRef, useState } from 'react';
import { Button, Modal, Typography } from 'antd';
import {
  DocumentLineEditor,
  ProductPicker,
  ShelfPicker,
  formatQuantity,
  sendRequest,
  toast,
  useBlocksApi,
  withLineKey,
  type FieldSpec,
  type FormValues,
  type LineColumn,
} from '../../shell/blocks';
import { warehouseField, type WarehouseText } from '../common';
import { warehouseRequest, type WarehouseOperation } from '../requests';
import { failureStatus } from './failures';
import {
  ORDER_KINDS,
  availableIn,
  effectiveAtOf,
  emptyLine,
  totalQuantity,
  validItems,
  type FormLine,
  type OrderKind,
} from './orders';

export interface OrderCreateDialogProps {
  kind: OrderKind;
  title: string;
  text: WarehouseText;
  onClose: () => void;
  /** After the order exists (also when "Complete directly" stopped part-way): reload the list. */
  onCreated: () => void;
}

const DIRECT = 'directComplete';

/** The create dialog of one kind, on the document line editor. */
export function OrderCreateDialog({ kind, title, text, onClose, onCreated }: OrderCreateDialogProps) {
  const api = useBlocksApi();
  const info = ORDER_KINDS[kind];
  const [header, setHeader] = useState<FormValues>({
    warehouseId: '',
    targetWarehouseId: '',
    operationType: 'normal',
    effectiveAt: '',
    remark: '',
  });
  const [lines, setLines] = useState<FormLine[]>(() => [withLineKey(emptyLine())]);
  const [saving, setSaving] = useState(false);
  const warehouseRef = useRef('');

  /** Asks the stock of a line's SKU and shows what the source warehouse can give. */
  const lookUp = async (lineKey: string, skuId: string, warehouseId: string) => {
    const applies = (l: FormLine) => l.key === lineKey && l.skuId === skuId;
    setLines((ls) => ls.map((l) => (applies(l) ? { ...l, availableStock: undefined } : l)));
    if (!skuId || !warehouseId) return;
    let available: number | undefined;
    try {
      available = availableIn(await sendRequest(api, warehouseRequest('stockBySku', { skuId })), warehouseId);
    } catch {
      available = undefined;
    }
    // A later SKU or warehouse choice wins over this answer.
    if (warehouseRef.current !== warehouseId) return;
    setLines((ls) => ls.map((l) => (applies(l) ? { ...l, availableStock: available } : l)));
  };

  const changeHeader = (key: string, value: unknown) => {
    setHeader((h) => ({ ...h, [key]: value }));
    if (key !== 'warehouseId') return;
    // Shelves and stock figures belong to the warehouse they were chosen for.
    const warehouseId = typeof value === 'string' ? value : '';
    warehouseRef.current = warehouseId;
    setLines((ls) => ls.map((l) => ({ ...l, shelfId: '', availableStock: undefined })));
    if (info.transfer) {
      for (const l of lines) if (l.skuId && l.key) void lookUp(l.key, l.skuId, warehouseId);
    }
  };

  const fields: FieldSpec[] = [
    warehouseField(
      info.transfer
        ? text('order.field.sourceWarehouse', 'Source Warehouse')
        : text('order.field.warehouse', 'Warehouse'),
    ),
  ];
  if (info.transfer) {
    fields.push(warehouseField(text('order.field.targetWarehouse', 'Target Warehouse'), 'targetWarehouseId'));
    fields.push({
      key: 'operationType',
      label: text('order.field.operationType', 'Operation type'),
      kind: 'select',
      options: [
        { value: 'normal', label: text('order.op.normal', 'Submit') },
        { value: DIRECT, label: text('order.op.directComplete', 'Complete directly') },
      ],
    });
  }
  fields.push({
    key: 'effectiveAt',
    label: text('order.field.effectiveAt', 'Effective Time'),
    kind: 'datetime',
  });
  fields.push({ key: 'remark', label: text('order.field.remark', 'Remark') });

  const warehouseId = (header.warehouseId as string) || '';
  const columns: LineColumn<FormLine>[] = [
    {
      key: 'skuId',
      label: text('order.line.sku', 'SKU'),
      width: 240,
      render: ({ line, update }) => (
        <ProductPicker
          label={false}
          size="small"
          style={{ minWidth: 220 }}
          value={line.skuId || null}
          onChange={(id) => {
            update({ skuId: id ?? '', availableStock: undefined });
            if (info.transfer && line.key) void lookUp(line.key, id ?? '', warehouseId);
          }}
        />
      ),
    },
    {
      key: 'shelfId',
      label: text('order.line.shelf', 'Shelf'),
      width: 180,
      render: ({ line, update }) => (
        <ShelfPicker
          label={false}
          size="small"
          style={{ minWidth: 160 }}
          warehouseId={warehouseId || null}
          value={line.shelfId || null}
          onChange={(id) => update({ shelfId: id ?? '' })}
        />
      ),
    },
  ];
  if (info.transfer) {
    columns.push({
      key: 'availableStock',
      label: text('order.line.available', 'Available stock'),
      width: 110,
      align: 'right',
      render: ({ line }) => {
        if (line.availableStock === undefined) return '-';
        const short = line.availableStock < Number(line.quantity || 0);
        return (
          <Typography.Text type={short ? 'danger' : undefined} data-testid="available-stock">
            {formatQuantity(line.availableStock)}
          </Typography.Text>
        );
      },
    });
  }
  columns.push(
    { key: 'quantity', label: text('order.line.quantity', 'Quantity'), kind: 'number', width: 110 },
    { key: 'unitCost', label: text('order.line.unitCost', 'Unit Cost'), kind: 'number', width: 110 },
    { key: 'remark', label: text('order.line.remark', 'Remark'), width: 160 },
  );

  const step = async (op: WarehouseOperation, id: string, body?: Record<string, unknown>) =>
    sendRequest(api, warehouseRequest(op, { id }, body));

  const save = async () => {
    if (!warehouseId) return toast.error(text('order.selectWarehouse', 'Please select a warehouse'));
    if (info.transfer && !header.targetWarehouseId) {
      return toast.error(text('order.selectTarget', 'Please select a target warehouse'));
    }
    const items = validItems(lines);
    if (items.length === 0) {
      return toast.error(text('order.needLine', 'At least one valid line is required (SKU + quantity)'));
    }
    const body: Record<string, unknown> = { kind, warehouseId, items };
    if (info.transfer) body.targetWarehouseId = header.targetWarehouseId;
    const remark = String(header.remark ?? '').trim();
    if (remark) body.notes = remark;
    const effectiveAt = effectiveAtOf(header.effectiveAt);
    if (effectiveAt) body.effectiveAt = effectiveAt;

    setSaving(true);
    let created: { id?: unknown } | null;
    try {
      created = (await sendRequest(api, warehouseRequest('orderCreate', undefined, body))) as {
        id?: unknown;
      } | null;
    } catch (e) {
      setSaving(false);
      // The dialog and its lines stay for another try.
      toast.error(text('order.createFailed', 'Create failed: {{status}}', { status: failureStatus(e) }));
      return;
    }
    const id = created?.id == null ? '' : String(created.id);
    if (info.transfer && header.operationType === DIRECT && id) {
      const steps: [string, () => Promise<unknown>][] = [
        [text('order.action.submit', 'Submit'), () => step('orderTransition', id, { status: 'pending' })],
        [text('order.action.approve', 'Approve'), () => step('orderTransition', id, { status: 'approved' })],
        [text('order.action.complete', 'Complete'), () => step('orderComplete', id, {})],
      ];
      for (const [name, run] of steps) {
        try {
          await run();
        } catch (e) {
          // The order exists: close, so a second Create cannot make a duplicate, and say where it stopped.
          toast.error(
            text('order.directCompleteFailed', 'Complete directly: {{step}} failed: {{status}}', {
              step: name,
              status: failureStatus(e),
            }),
          );
          onClose();
          onCreated();
          return;
        }
      }
    }
    toast.success(text('order.created', 'Created successfully'));
    onClose();
    onCreated();
  };

  return (
    <Modal
      open
      width={1100}
      title={`${text('order.newPrefix', 'New ')}${title}`}
      onCancel={onClose}
      maskClosable={false}
      footer={null}
      styles={{ body: { maxHeight: '70vh', overflowY: 'auto' } }}
      destroyOnHidden
    >
      <DocumentLineEditor<FormLine>
        title={`${title}${text('order.linesSuffix', ' Lines')}`}
        headerFields={fields}
        headerValues={header}
        onHeaderChange={changeHeader}
        sectionTitle={text('order.sectionTitle', '明细')}
        addLabel={text('order.addLine', '新增行')}
        emptyText={text('order.linesEmpty', '暂无明细行,点击「新增行」开始')}
        columns={columns}
        lines={lines}
        onLinesChange={setLines}
        newLine={emptyLine}
        totals={text('order.totalQuantity', 'Total quantity: {{count}}', {
          count: formatQuantity(totalQuantity(lines)),
        })}
        actions={
          <>
            <Button onClick={onClose}>{text('order.cancelButton', 'Cancel')}</Button>
            <Button type="primary" loading={saving} onClick={() => void save()}>
              {text('order.create', 'Create')}
            </Button>
          </>
        }
      />
    </Modal>
  );
}
