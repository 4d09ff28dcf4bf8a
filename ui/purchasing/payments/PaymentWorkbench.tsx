// The payment workbench of one order: Pay, Records and Freight Allocation tabs over the cached order,
// which loads again after every payment action.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Button, Space, Spin, Tabs, Typography } from 'antd';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { SidePanel, useSharedText } from '../../shell/blocks';
import { poKey, purchaseRequests } from '../requests';
import { FreightTab } from './FreightTab';
import { PayTab } from './PayTab';
import { RecordsTab } from './RecordsTab';

type Tab = 'pay' | 'records' | 'share';

export function PaymentWorkbench({ orderId, onClose }: { orderId: string; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const shared = useSharedText();
  const queryClient = useQueryClient();
  const [tab, setTab] = useState<Tab>('pay');
  const order = useQuery({
    queryKey: poKey(orderId),
    queryFn: () => purchaseRequests.get(orderId),
    retry: false,
  });
  const reload = () => void queryClient.invalidateQueries({ queryKey: poKey(orderId) });

  const body = () => {
    if (order.isError && !order.data) {
      return (
        <Space>
          <Typography.Text type="danger">
            {t('common.loadFailMsg', 'Load failed: ') + errorMessage(order.error)}
          </Typography.Text>
          <Button size="small" onClick={() => void order.refetch()}>
            {shared('actions.retry', 'Retry')}
          </Button>
        </Space>
      );
    }
    if (!order.data) return <Spin />;
    const po = order.data;
    return (
      <Tabs
        activeKey={tab}
        onChange={(k) => setTab(k as Tab)}
        // Tabs stay mounted while the panel is open: typed amounts and a kept allocation survive a
        // look at the records.
        items={[
          { key: 'pay', label: t('payment.tabPay', 'Pay'), children: <PayTab order={po} onPaid={reload} /> },
          {
            key: 'records',
            label: t('payment.tabRecords', 'Records'),
            children: <RecordsTab order={po} active={tab === 'records'} onChanged={reload} />,
          },
          {
            key: 'share',
            label: t('payment.tabShare', 'Freight Allocation'),
            children: <FreightTab order={po} onPosted={reload} />,
          },
        ]}
      />
    );
  };

  return (
    <SidePanel
      title={t('payment.title', 'Purchase Payment Workbench')}
      closeLabel={t('payment.close', 'Close')}
      onClose={onClose}
      width={760}
      testId="payment-workbench"
    >
      {body()}
    </SidePanel>
  );
}
