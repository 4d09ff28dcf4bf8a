// Cells and texts the RFQ pages share: status chips, weights and the failure texts.
import { StatusChip, formatAmount, formatQuantity, type NumberLike } from '../../shell/blocks';
import type { ShipText } from '../common';
import { ORDER_TONES, SHIPMENT_TONES } from './model';

export function shipmentStatusLabel(text: ShipText, status: string | number) {
  const labels: Record<string, string> = {
    0: text('rfqShipment.status.0', 'Pending Quote'),
    1: text('rfqShipment.status.1', 'Added to Batch'),
    2: text('rfqShipment.status.2', 'Quoted'),
  };
  return labels[String(status)] ?? String(status);
}

export function orderStatusLabel(text: ShipText, status: string | number) {
  const labels: Record<string, string> = {
    1: text('rfqOrder.status.1', 'In Progress'),
    2: text('rfqOrder.status.2', 'Quoted'),
    3: text('rfqOrder.status.3', 'Confirmed'),
    4: text('rfqOrder.status.4', 'Closed'),
  };
  return labels[String(status)] ?? String(status);
}

export function ShipmentStatus({ status, text }: { status: unknown; text: ShipText }) {
  return <StatusChip status={status} tones={SHIPMENT_TONES} label={(s) => shipmentStatusLabel(text, s)} />;
}

export function OrderStatus({ status, text }: { status: unknown; text: ShipText }) {
  return <StatusChip status={status} tones={ORDER_TONES} label={(s) => orderStatusLabel(text, s)} />;
}

/** A weight or count as sent, grouped, or "-". */
export const weightCell = (v: unknown) => formatQuantity(v as NumberLike, { missing: '-' });
/** A price or fee: two decimals, grouped, or "-". */
export const moneyCell = (v: unknown) => formatAmount(v as NumberLike, { missing: '-' });

/** "load failed: {status}" for the RFQ lists' failure bar. */
export const loadFailedText = (text: ShipText) => (f: { status: string }) =>
  `${text('rfqCommon.loadFailed', 'load failed: ')}${f.status}`;
