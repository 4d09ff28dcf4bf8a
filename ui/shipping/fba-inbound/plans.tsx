// What the plan screens share: the record shapes, the status chip and the cache name.
import { StatusChip, type ChipTone } from '../../shell/blocks';
import type { ShipText } from '../common';

/** Cache name of the plan list and every plan detail. */
export const PLANS_CACHE = 'fba-plans';

export interface FbaShipment {
  id: string;
  shipmentName?: string;
  amazonShipmentId?: string;
  trackingNumber?: string;
  carrierId?: string;
  shipStatus?: string;
  shipMethod?: string;
  totalBoxCount?: number;
  totalQuantity?: number;
  shippedAt?: string;
  expectedArrival?: string;
  actualArrival?: string;
}

export interface FbaPlan {
  id: string;
  planName: string;
  planStatus?: string;
  destinationWarehouseCode?: string;
  amazonPlanId?: string;
  createdAt?: string;
  shipments?: FbaShipment[];
}

export const PLAN_STATUSES: readonly (readonly [string, string, ChipTone])[] = [
  ['draft', 'Draft', 'neutral'],
  ['submitted', 'Submitted', 'warning'],
  ['shipped', 'Shipped', 'primary'],
  ['delivered', 'Delivered', 'success'],
  ['closed', 'Closed', 'success'],
  ['cancelled', 'Cancelled', 'error'],
];

const TONES: Record<string, ChipTone> = Object.fromEntries(PLAN_STATUSES.map(([v, , tone]) => [v, tone]));

export function planStatusLabel(text: ShipText, status: string): string {
  const known = PLAN_STATUSES.find(([v]) => v === status);
  return known ? text(`fbaInbound.status.${status}`, known[1]) : status;
}

/** The plan's status in its colour; a value outside the six raw. */
export function PlanStatusChip({
  status,
  text,
  neutral,
}: {
  status: unknown;
  text: ShipText;
  neutral?: boolean;
}) {
  const tones = neutral ? Object.fromEntries(PLAN_STATUSES.map(([v]) => [v, 'neutral' as ChipTone])) : TONES;
  return <StatusChip status={status} tones={tones} label={(s) => planStatusLabel(text, s)} />;
}

// Shipment statuses as the dashboard labels them.
export const SHIP_STATUSES: readonly (readonly [string, string])[] = [
  ['planning', '待发'],
  ['ready', '已备货'],
  ['in_transit', '在途'],
  ['shipped', '已发货'],
  ['delivered', '已签收'],
  ['cancelled', '已取消'],
];

export function shipStatusLabel(text: ShipText, status: string): string {
  const known = SHIP_STATUSES.find(([v]) => v === status);
  return known ? text(`fbaDashboard.shipStatus.${status}`, known[1]) : status;
}
