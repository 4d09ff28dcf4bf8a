import type { ReactNode } from 'react';
import { Button, Descriptions, Modal } from 'antd';
import { StatusChip, formatDateTime, formatQuantity } from '../../shell/blocks';
import type { WarehouseText } from '../common';
import { ORDER_KINDS, orderStatusChip, type OrderKind, type WarehouseOrder } from './orders';

export interface OrderDetailDialogProps {
  kind: OrderKind;
  title: string;
  order: WarehouseOrder;
  text: WarehouseText;
  onClose: () => void;
}

const orDash = (v: unknown) => (v == null || v === '' ? '-' : String(v));

/** The order's header as label and value rows (the lines are not shown). */
export function OrderDetailDialog({ kind, title, order, text, onClose }: OrderDetailDialogProps) {
  const rows: [string, ReactNode][] = [
    [text('order.col.orderNo', 'Order No.'), orDash(order.orderNo)],
    [text('order.col.warehouse', 'Warehouse'), orDash(order.warehouseName || order.warehouseId)],
  ];
  if (ORDER_KINDS[kind].transfer) {
    rows.push([
      text('order.col.targetWarehouse', 'Target Warehouse'),
      orDash(order.targetWarehouseName || order.targetWarehouseId),
    ]);
  }
  rows.push(
    [text('order.col.quantity', 'Quantity'), formatQuantity(order.totalQuantity, { missing: '-' })],
    [
      text('order.col.status', 'Status'),
      <StatusChip key="status" status={order.status} {...orderStatusChip(text)} />,
    ],
    [text('order.col.effectiveAt', 'Effective Time'), formatDateTime(order.effectiveAt, { missing: '-' })],
    [text('order.col.createdAt', 'Created Time'), formatDateTime(order.createdAt, { missing: '-' })],
    [text('order.col.remark', 'Remark'), orDash(order.remark)],
  );
  return (
    <Modal
      open
      title={`${title}${text('order.detailSuffix', ' Detail')} — ${orDash(order.orderNo)}`}
      onCancel={onClose}
      footer={<Button onClick={onClose}>{text('order.close', 'Close')}</Button>}
    >
      <Descriptions
        column={1}
        size="small"
        bordered
        items={rows.map(([label, children], i) => ({ key: String(i), label, children }))}
      />
    </Modal>
  );
}
