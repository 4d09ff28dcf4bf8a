// The binding of a purchase-order line to a 1688 order, as the service answers it.
export interface BindingInfo {
  alibabaOrderid?: string;
  alibabaAuth?: string;
  logisticsRefreshTime?: string | null;
  logisticsStatus?: unknown;
  paydate?: string | null;
}

export interface PurchaseOrder {
  id: string;
  poNumber?: string;
  orderNumber?: string;
  poStatus?: string;
  items?: PurchaseLine[];
}

export interface PurchaseLine {
  id: string;
  productCode?: string;
  skuId?: string;
  quantity?: number;
  unitPrice?: number;
}

export interface RefundReason {
  code: string;
  label: string;
}

export type LogisticsEvent = Record<string, unknown>;

export const poLabel = (po: PurchaseOrder) =>
  `${po.poNumber || po.orderNumber || po.id} · ${po.poStatus ?? ''}`.trim();

export const lineLabel = (line: PurchaseLine) => line.productCode || line.skuId || line.id;

export const isBound = (info: BindingInfo | null | undefined) => Boolean(info?.alibabaOrderid);

/** The events of a logistics pull: `events`, else its `result`, else its `logisticsSteps`. */
export function logisticsEvents(answer: unknown): LogisticsEvent[] {
  const events = (answer as { events?: unknown } | null)?.events;
  if (Array.isArray(events)) return events as LogisticsEvent[];
  const nested = (events ?? {}) as { result?: unknown; logisticsSteps?: unknown };
  if (Array.isArray(nested.result)) return nested.result as LogisticsEvent[];
  if (Array.isArray(nested.logisticsSteps)) return nested.logisticsSteps as LogisticsEvent[];
  return [];
}

const firstText = (e: LogisticsEvent, keys: string[]) => {
  for (const k of keys) if (e[k] !== undefined && e[k] !== null && e[k] !== '') return String(e[k]);
  return undefined;
};

/** The time as sent, and the text (else the event as JSON). */
export const eventTime = (e: LogisticsEvent) => firstText(e, ['acceptTime', 'time', 'timestamp']) ?? '-';
export const eventText = (e: LogisticsEvent) =>
  firstText(e, ['remark', 'desc', 'statusDesc']) ?? JSON.stringify(e);

/** A typed amount as a decimal number; 0 when it does not parse. */
export function amountOf(text: string): number {
  const n = Number.parseFloat(text.trim());
  return Number.isFinite(n) ? n : 0;
}
