import { useAlibabaText } from '../common';
import { LIST_PAGE_STATUSES } from './model';
import { OpenOn1688, OrderList } from './OrderList';

/** The enterprise's synchronised 1688 orders. */
export default function OrdersPage() {
  const text = useAlibabaText();
  return (
    <OrderList
      title={text('orders.title', '1688 Orders')}
      translated={LIST_PAGE_STATUSES}
      linkHeader={text('orders.col.link', 'Link')}
      syncTexts={{
        pickAccount: text('orders.toast.pickAccount', 'Please pick a 1688 account to sync'),
        failed: (code, msg) => text('orders.toast.syncFail', 'Sync failed: {{code}} {{msg}}', { code, msg }),
      }}
      rowActions={(o) => <OpenOn1688 orderId={o.orderId} />}
    />
  );
}
