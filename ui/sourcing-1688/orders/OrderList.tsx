// The 1688 order list of the Orders and Import pages: search, account select, sync, status chips
// and the open-on-1688 link; the Import page adds detail and binding.
import { useState, type ReactNode } from 'react';
import { Button } from 'antd';
import { ExportOutlined } from '@ant-design/icons';
import {
  ListBlock,
  StatusChip,
  failureParts,
  formatAmount,
  formatDateTime,
  toast,
  type ChipTone,
  type TableColumn,
} from '../../shell/blocks';
import { errorMessage, useInvalidateList } from '../../shell/api';
import {
  AccountSelect,
  MONO,
  openOutside,
  orderPageUrl,
  searchRows,
  syncCounts,
  useAlibabaText,
  useCredentials,
  useSend,
  type AlibabaText,
} from '../common';
import { alibabaRequest } from '../requests';
import { ORDER_STATUSES, type AlibabaOrder } from './model';

export const ORDERS_LIST = 'alibaba-orders';

const TONES: Record<string, ChipTone> = {
  waitbuyerpay: 'warning',
  waitsellersend: 'processing',
  waitbuyerreceive: 'processing',
  waitlogisticstakein: 'processing',
  waitselleractioninwaitbuyerreceive: 'warning',
  confirm_goods: 'success',
  success: 'success',
  cancel: 'neutral',
  terminated: 'error',
};

export function OrderStatus({ status, translated }: { status?: string; translated: readonly string[] }) {
  const text = useAlibabaText();
  const tones = Object.fromEntries(translated.map((s) => [s, TONES[s] ?? 'neutral']));
  return (
    <StatusChip
      status={status}
      tones={tones}
      label={(s) => text(`orders.status.${s}`, ORDER_STATUSES[s] ?? s)}
    />
  );
}

export function OpenOn1688({ orderId }: { orderId?: string }) {
  const text = useAlibabaText();
  if (!orderId) return null;
  const label = text('orders.openOn1688', 'Open on 1688');
  return (
    <Button
      size="small"
      type="text"
      icon={<ExportOutlined />}
      aria-label={label}
      title={label}
      onClick={() =>
        openOutside(
          orderPageUrl(orderId),
          text('auth.toast.badUrl', 'Refused to open a non-https address: {{url}}', {
            url: orderPageUrl(orderId),
          }),
        )
      }
    />
  );
}

export function orderColumns(text: AlibabaText, translated: readonly string[]): TableColumn<AlibabaOrder>[] {
  return [
    {
      key: 'orderId',
      label: text('orders.col.orderId', 'Order ID'),
      render: (o) => <span style={MONO}>{o.orderId || '-'}</span>,
    },
    { key: 'buyerLoginId', label: text('orders.col.buyer', 'Buyer'), render: (o) => o.buyerLoginId || '-' },
    {
      key: 'sellerLoginId',
      label: text('orders.col.seller', 'Seller'),
      render: (o) => o.sellerLoginId || '-',
    },
    { key: 'productCount', label: text('orders.col.products', 'Items'), render: (o) => o.productCount ?? 0 },
    {
      key: 'totalAmount',
      label: text('orders.col.amount', 'Amount'),
      render: (o) => `${formatAmount(o.totalAmount ?? 0)} ${o.currency ?? ''}`.trim(),
    },
    {
      key: 'status',
      label: text('orders.col.status', 'Status'),
      render: (o) => <OrderStatus status={o.status} translated={translated} />,
    },
    {
      key: 'createOrderTime',
      label: text('orders.col.placedAt', 'Placed at'),
      render: (o) => formatDateTime(o.createOrderTime, { missing: '-' }),
    },
  ];
}

export interface OrderListProps {
  title: string;
  /** Statuses shown with their label; the rest raw. */
  translated: readonly string[];
  /** Choose the first account once the accounts arrive (the list loads once without one first). */
  firstAccount?: boolean;
  syncTexts: { pickAccount: string; failed: (status: string, msg: string, message: string) => string };
  linkHeader: string;
  /** The last column's buttons, given the account chosen on the page. */
  rowActions: (order: AlibabaOrder, account: string | undefined) => ReactNode;
  above?: (credentialsCount: number, settled: boolean) => ReactNode;
}

export function OrderList(props: OrderListProps) {
  const text = useAlibabaText();
  const { credentials, settled } = useCredentials();
  const first = props.firstAccount && settled ? credentials[0]?.id : undefined;
  // The list starts over with the first account once it is known (an explicit choice is kept after).
  return (
    <OrderListBlock
      key={first ?? 'none'}
      {...props}
      credentials={credentials}
      settled={settled}
      initialAccount={first}
      text={text}
    />
  );
}

function OrderListBlock(
  props: OrderListProps & {
    credentials: ReturnType<typeof useCredentials>['credentials'];
    settled: boolean;
    initialAccount: string | undefined;
    text: AlibabaText;
  },
) {
  const { text } = props;
  const send = useSend();
  const invalidate = useInvalidateList();
  const [syncing, setSyncing] = useState(false);
  // The chosen account (the select applies at once), for the row buttons' binding address.
  const [account, setAccount] = useState(props.initialAccount);
  const sync = async (account: string | undefined) => {
    if (!account) {
      toast.error(props.syncTexts.pickAccount);
      return;
    }
    setSyncing(true);
    try {
      const answer = await send(alibabaRequest('credentialSync', { id: account }));
      toast.success(
        text(
          'orders.toast.syncDone',
          '{{mode}}: fetched {{fetched}} / inserted {{inserted}}',
          syncCounts(answer),
        ),
      );
      await invalidate(ORDERS_LIST);
    } catch (e) {
      const { status, body } = failureParts(e);
      toast.error(props.syncTexts.failed(status, body, errorMessage(e)));
    } finally {
      setSyncing(false);
    }
  };
  const columns: TableColumn<AlibabaOrder>[] = [
    ...orderColumns(text, props.translated),
    {
      key: '__ops',
      label: props.linkHeader,
      align: 'right',
      render: (o) => props.rowActions(o, account),
    },
  ];
  return (
    <>
      <ListBlock<AlibabaOrder>
        title={props.title}
        name={ORDERS_LIST}
        initialFilters={props.initialAccount ? { credentialId: props.initialAccount } : undefined}
        request={(f) =>
          alibabaRequest(
            'orderList',
            undefined,
            f.credentialId ? { credentialId: f.credentialId } : undefined,
          )
        }
        read={(answer, f) =>
          searchRows(listOf(answer), f.search, ['orderId', 'buyerLoginId', 'sellerLoginId'])
        }
        filters={[
          {
            key: 'search',
            kind: 'search',
            live: true,
            placeholder: text('orders.searchPlaceholder2', 'Search order ID / buyer / seller'),
          },
          {
            key: 'credentialId',
            kind: 'custom',
            render: (value, onChange) => (
              <AccountSelect
                value={value as string | undefined}
                onChange={(v) => {
                  setAccount(v || undefined);
                  onChange(v);
                }}
                credentials={props.credentials}
                placeholder={text('payments.pickAccountPlaceholder', 'Pick 1688 account')}
              />
            ),
          },
        ]}
        columns={columns}
        texts={{
          refresh: text('common.refresh', 'Refresh'),
          loadFailed: 'load failed: {{status}} {{body}}',
          empty: text('orders.empty2', 'No 1688 orders — pick an account then click Sync'),
        }}
        headerActions={(ctx) => (
          <Button
            type="primary"
            loading={syncing}
            onClick={() => void sync(ctx.applied.credentialId as string | undefined)}
          >
            {text('orders.syncBtn', 'Sync Orders')}
          </Button>
        )}
        summary={() => props.above?.(props.credentials.length, props.settled)}
      />
    </>
  );
}

function listOf(answer: unknown): AlibabaOrder[] {
  if (Array.isArray(answer)) return answer as AlibabaOrder[];
  const rows = (answer as { rows?: unknown })?.rows;
  return Array.isArray(rows) ? (rows as AlibabaOrder[]) : [];
}
