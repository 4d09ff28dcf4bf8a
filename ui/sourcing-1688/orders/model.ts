// 1688 orders as the service sends them, and how their statuses read.
export interface AlibabaOrderItem {
  id?: string;
  name?: string;
  productName?: string;
  specInfo?: string;
  skuInfo?: string;
  quantity?: number;
  amount?: number;
  price?: number;
  unitPrice?: number;
  itemAmount?: number;
}

export interface AlibabaOrder {
  id: string;
  orderId?: string;
  credentialId?: string;
  buyerLoginId?: string;
  sellerLoginId?: string;
  productCount?: number;
  totalAmount?: number;
  currency?: string;
  status?: string;
  createOrderTime?: string | null;
  items?: AlibabaOrderItem[];
  orderItems?: AlibabaOrderItem[];
}

/** Every 1688 order status with its default label. */
export const ORDER_STATUSES: Record<string, string> = {
  waitbuyerpay: 'Awaiting payment',
  waitsellersend: 'Awaiting ship',
  waitbuyerreceive: 'Awaiting receipt',
  waitlogisticstakein: 'Awaiting pickup',
  waitselleractioninwaitbuyerreceive: 'Awaiting action',
  confirm_goods: 'Received',
  success: 'Success',
  cancel: 'Cancelled',
  terminated: 'Terminated',
};

/** The statuses the 1688 Orders page translates; the other two show raw there. */
export const LIST_PAGE_STATUSES = [
  'waitbuyerpay',
  'waitsellersend',
  'waitbuyerreceive',
  'confirm_goods',
  'success',
  'cancel',
  'terminated',
];

export const orderItems = (o: AlibabaOrder): AlibabaOrderItem[] => o.items ?? o.orderItems ?? [];

/** The binding page's address for an order: its 1688 id and its account, else the page's. */
export function bindPath(order: AlibabaOrder, pageAccount: string | undefined): string {
  const orderId = encodeURIComponent(order.orderId ?? '');
  const credentialId = encodeURIComponent(order.credentialId || pageAccount || '');
  return `/alibaba/bind?orderId=${orderId}&credentialId=${credentialId}`;
}
