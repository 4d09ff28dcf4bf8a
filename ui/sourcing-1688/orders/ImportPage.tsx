import { useState } from 'react';
import { Alert, Button, Flex } from 'antd';
import { useOpenTab } from '../../shell/nav/openTab';
import { useAlibabaText } from '../common';
import { ORDER_STATUSES, bindPath, type AlibabaOrder } from './model';
import { OpenOn1688, OrderList } from './OrderList';
import { OrderDetailDialog } from './OrderDetailDialog';

/** 1688 orders to take into purchasing: inspect one, bind it to a purchase-order line. */
export default function ImportPage() {
  const text = useAlibabaText();
  const openTab = useOpenTab();
  const [detail, setDetail] = useState<{ order: AlibabaOrder; account?: string } | null>(null);
  const bind = (order: AlibabaOrder, account: string | undefined) => {
    setDetail(null);
    openTab(bindPath(order, account));
  };
  return (
    <>
      <OrderList
        title={text('import.title', 'Import 1688 Orders')}
        translated={Object.keys(ORDER_STATUSES)}
        firstAccount
        linkHeader={text('addresses.col.ops', 'Ops')}
        syncTexts={{
          pickAccount: text('payments.toast.pickAccount', 'Please pick a 1688 account first'),
          failed: (_code, _msg, message) =>
            text('import.toast.syncFail', 'Sync failed: {{msg}}', { msg: message }),
        }}
        above={(count, settled) =>
          settled && count === 0 ? (
            <Alert
              type="warning"
              showIcon
              title={text(
                'import.noCredsHint',
                'No 1688 credentials authorized — please complete OAuth in "1688 Authorization" first.',
              )}
            />
          ) : null
        }
        rowActions={(o, account) => (
          <Flex gap={4} justify="flex-end">
            <Button size="small" type="link" onClick={() => setDetail({ order: o, account })}>
              {text('import.detail', 'Detail')}
            </Button>
            <Button size="small" type="link" onClick={() => bind(o, account)}>
              {text('import.bindToLine', 'Bind to PO line')}
            </Button>
            <OpenOn1688 orderId={o.orderId} />
          </Flex>
        )}
      />
      {detail && (
        <OrderDetailDialog
          order={detail.order}
          onClose={() => setDetail(null)}
          onBind={(loaded) => bind({ ...detail.order, ...loaded }, detail.account)}
        />
      )}
    </>
  );
}
