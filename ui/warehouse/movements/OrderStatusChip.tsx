import { Tag } from 'antd';
import type { WarehouseText } from '../common';
import { statusInfo } from './orders';

/** The status chip; an unknown status shows raw in a neutral chip. */
export function OrderStatusChip({ status, text }: { status: unknown; text: WarehouseText }) {
  const info = statusInfo(status);
  if (!info.known) return info.label ? <Tag>{info.label}</Tag> : <>-</>;
  return <Tag color={info.color}>{text(`order.status.${String(status)}`, info.label)}</Tag>;
}
