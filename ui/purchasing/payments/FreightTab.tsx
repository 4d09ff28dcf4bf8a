// The Freight Allocation tab: split a total over the order's lines (by weight where given) and post
// the kept shares as shipping payments.
import { Button, Card, Flex, Input, Space, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import type { PurchaseOrder } from '../types';
import { currencyOf, lineCode, moneyIn } from './model';
import { useFreightAllocation } from './useFreightAllocation';

export function FreightTab({ order, onPosted }: { order: PurchaseOrder; onPosted: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const lines = order.items ?? [];
  const currency = currencyOf(order);
  const freight = useFreightAllocation(lines, {
    fillTotal: t('payment.toast.fillTotal', 'Please enter total freight'),
    allocated: t('payment.toast.allocateDone', 'Allocated'),
    allocateFail: (msg) => t('payment.toast.allocateFail', 'Allocation failed: {{msg}}', { msg }),
    posting: t('payment.toast.autoShipLoading', 'Posting...'),
    posted: t('payment.toast.autoShipSuccess', 'Posted as ship payment'),
    postFail: (msg) => t('payment.toast.autoShipFail', 'Failed: {{msg}}', { msg }),
  });

  return (
    <Flex vertical gap={12}>
      <Space wrap>
        <Input
          aria-label={t('payment.fields.totalFee', 'Total freight')}
          placeholder={t('payment.fields.totalFee', 'Total freight')}
          type="number"
          min={0}
          style={{ width: 180 }}
          value={freight.total}
          onChange={(e) => freight.setTotal(e.target.value)}
        />
        <Button type="primary" loading={freight.busy === 'allocate'} onClick={() => void freight.allocate()}>
          {t('payment.btn.allocate', 'Allocate')}
        </Button>
        {freight.shares && (
          <Button
            loading={freight.busy === 'post'}
            onClick={() => void freight.post().then((posted) => posted && onPosted())}
          >
            {t('payment.btn.autoShipPay', 'Post as ship payment')}
          </Button>
        )}
      </Space>
      {lines.map((line) => {
        const id = line.id ?? '';
        const fee = freight.shareOf(id);
        return (
          <Card key={id} size="small" data-testid="freight-line">
            <Space wrap>
              <strong>{t('payment.sku', 'SKU {{code}}', { code: lineCode(line) })}</strong>
              <Input
                aria-label={t('payment.fields.weight', 'Weight (kg)')}
                placeholder={t('payment.fields.weight', 'Weight (kg)')}
                type="number"
                min={0}
                style={{ width: 140 }}
                value={freight.weights[id] ?? ''}
                onChange={(e) => freight.setWeight(id, e.target.value)}
              />
              <Typography.Text data-testid="freight-share">
                {fee === undefined
                  ? '-'
                  : t('payment.allocated', 'Allocated: {{fee}}', { fee: moneyIn(fee, currency) })}
              </Typography.Text>
            </Space>
          </Card>
        );
      })}
    </Flex>
  );
}
