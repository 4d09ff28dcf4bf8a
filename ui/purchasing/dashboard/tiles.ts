import type { Overview } from './overview';

export type TileFormat = 'count' | 'money';
export type TileTone = 'warning' | 'danger' | undefined;

export interface KpiTile {
  /** Key under `kpi.` in the catalogue. */
  key: string;
  fallback: string;
  value: (o: Overview) => number | undefined;
  format: TileFormat;
  tone?: TileTone;
  route: string;
}

export interface KpiSection {
  key: 'purchase' | 'inventory' | 'shipping' | 'alibabaFba';
  fallback: string;
  /** Columns on wide screens (two on narrow ones). */
  columns: 4 | 6;
  tiles: KpiTile[];
}

export const KPI_SECTIONS: KpiSection[] = [
  {
    key: 'purchase',
    fallback: 'Purchasing',
    columns: 4,
    tiles: [
      {
        key: 'purchase.pendingApproval',
        fallback: 'Pending Approval',
        value: (o) => o.kpi?.purchase?.pendingApproval,
        format: 'count',
        tone: 'warning',
        route: '/purchase-orders',
      },
      {
        key: 'purchase.inTransit',
        fallback: 'In Transit',
        value: (o) => o.kpi?.purchase?.inTransit,
        format: 'count',
        route: '/purchase-orders',
      },
      {
        key: 'purchase.paymentPending',
        fallback: 'Payments Pending',
        value: (o) => o.kpi?.purchase?.paymentPending,
        format: 'count',
        tone: 'warning',
        route: '/purchase/finance',
      },
      {
        key: 'purchase.monthAmount',
        fallback: '30d Purchase Amount',
        value: (o) => o.kpi?.purchase?.monthAmount,
        format: 'money',
        route: '/purchase/report/summary',
      },
    ],
  },
  {
    key: 'inventory',
    fallback: 'Inventory',
    columns: 6,
    tiles: [
      {
        key: 'inventory.outOfStock',
        fallback: 'Out of Stock',
        value: (o) => o.kpi?.inventory?.alerts?.outOfStock,
        format: 'count',
        tone: 'danger',
        route: '/inventory/alerts',
      },
      {
        key: 'inventory.lowStock',
        fallback: 'Low Stock',
        value: (o) => o.kpi?.inventory?.alerts?.lowStock,
        format: 'count',
        tone: 'warning',
        route: '/inventory/alerts',
      },
      {
        key: 'inventory.overstock',
        fallback: 'Overstock',
        value: (o) => o.kpi?.inventory?.alerts?.overstock,
        format: 'count',
        route: '/inventory/alerts',
      },
      {
        key: 'inventory.stockValue',
        fallback: 'Stock Value',
        value: (o) => o.kpi?.inventory?.stockValue,
        format: 'money',
        route: '/inventory/current',
      },
      {
        key: 'inventory.inboundPending',
        fallback: 'Pending Inbound',
        value: (o) => o.kpi?.inventory?.inboundPending,
        format: 'count',
        route: '/warehouse/inbound',
      },
      {
        key: 'inventory.outboundPending',
        fallback: 'Pending Outbound',
        value: (o) => o.kpi?.inventory?.outboundPending,
        format: 'count',
        route: '/warehouse/outbound',
      },
    ],
  },
  {
    key: 'shipping',
    fallback: 'Shipping',
    columns: 4,
    tiles: [
      {
        key: 'shipping.pendingShip',
        fallback: 'Pending Shipments',
        value: (o) => o.kpi?.shipping?.pendingShip,
        format: 'count',
        tone: 'warning',
        route: '/ship/forms',
      },
      {
        key: 'shipping.inTransitFreight',
        fallback: 'Freight In Transit',
        value: (o) => o.kpi?.shipping?.inTransitFreight,
        format: 'count',
        route: '/fba-inbound',
      },
    ],
  },
  {
    key: 'alibabaFba',
    fallback: '1688 / FBA',
    columns: 4,
    tiles: [
      {
        key: 'alibabaFba.alibabaPendingOrders',
        fallback: '1688 Pending Orders',
        value: (o) => o.kpi?.alibabaFba?.alibabaPendingOrders,
        format: 'count',
        tone: 'warning',
        route: '/alibaba/orders',
      },
      {
        key: 'alibabaFba.alibabaPendingSettlement',
        fallback: '1688 Pending Settlement',
        value: (o) => o.kpi?.alibabaFba?.alibabaPendingSettlement,
        format: 'count',
        tone: 'warning',
        route: '/alibaba/settlements',
      },
      {
        key: 'alibabaFba.fbaInStock',
        fallback: 'FBA In Stock (units)',
        value: (o) => o.kpi?.alibabaFba?.fbaInStock,
        format: 'count',
        route: '/inventory/fba',
      },
      {
        key: 'alibabaFba.fbaInboundPending',
        fallback: 'FBA Pending Inbound',
        value: (o) => o.kpi?.alibabaFba?.fbaInboundPending,
        format: 'count',
        route: '/fba-inbound',
      },
    ],
  },
];

export const QUICK_LINKS = [
  { key: 'quickLinks.purchaseOrders', fallback: 'Purchase Orders', route: '/purchase-orders' },
  { key: 'quickLinks.inventoryAlerts', fallback: 'Inventory Alerts', route: '/inventory/alerts' },
  { key: 'quickLinks.shipForms', fallback: 'Shipment Forms', route: '/ship/forms' },
  { key: 'quickLinks.fbaInbound', fallback: 'FBA Inbound', route: '/fba-inbound' },
  { key: 'quickLinks.alibabaOrders', fallback: '1688 Orders', route: '/alibaba/orders' },
  { key: 'quickLinks.replenishment', fallback: 'Replenishment', route: '/replenishment' },
] as const;
