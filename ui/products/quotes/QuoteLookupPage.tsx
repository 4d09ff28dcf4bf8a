// "/material/quotes": the unit price the service applies to each purchase quantity of a product.
import { Button, Card, Col, Input, Row, Typography } from 'antd';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import {
  ListView,
  ProductPicker,
  StatusChip,
  SupplierPicker,
  failureParts,
  toast,
  type TableColumn,
} from '../../shell/blocks';
import { useProductRequest } from '../requests';
import type { ProductQuote } from '../supplier-requests';
import { parseTiers, quoteRow, type QuoteRow } from './model';

const TIER_TONES = { no_supplier: 'error', default: 'neutral' } as const;

export default function QuoteLookupPage() {
  const { t } = useTranslation('vezade-material');
  const send = useProductRequest();
  const [skuId, setSkuId] = useState('');
  const [supplierId, setSupplierId] = useState('');
  const [tierText, setTierText] = useState('1, 10, 50, 100, 500, 1000');
  const [rows, setRows] = useState<QuoteRow[]>([]);
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const query = async () => {
    if (!skuId) {
      toast.error(t('quote.pickSku', 'Please select a SKU first'));
      return;
    }
    const quantities = parseTiers(tierText);
    if (quantities.length === 0) {
      toast.error(t('quote.pickTiers', 'Please enter at least one quantity tier'));
      return;
    }
    setBusy(true);
    setFailure(null);
    const answers: QuoteRow[] = [];
    try {
      // One quantity after another; one failure discards the whole query and the last table stays.
      for (const qty of quantities) {
        const query = { skuId, qty, supplierId: supplierId || undefined };
        const answer = await send<ProductQuote | null>('materialRealityPrice', { query });
        answers.push(quoteRow(qty, answer));
      }
      setRows(answers);
    } catch (e) {
      const qty = quantities[answers.length];
      setFailure(`${t('quote.queryFail', 'Query failed (qty={{qty}})', { qty })}: ${failureParts(e).status}`);
    } finally {
      setBusy(false);
    }
  };

  const columns: TableColumn<QuoteRow>[] = [
    { key: 'qty', label: t('quote.col.qty', 'Purchase Quantity') },
    {
      key: 'tier',
      label: t('quote.col.tier', 'Matched Tier'),
      render: (r) => <StatusChip status={r.tier} tones={TIER_TONES} otherwise="success" />,
    },
    {
      key: 'unitPrice',
      label: t('quote.col.unitPrice', 'Unit Price'),
      render: (r) => <Typography.Text code>{r.unitPrice.toFixed(4)}</Typography.Text>,
    },
    { key: 'currency', label: t('quote.col.currency', 'Currency') },
    {
      key: 'total',
      label: t('quote.col.total', 'Total Cost'),
      render: (r) => (
        <Typography.Text type="success">{`${r.total.toFixed(2)} ${r.currency}`}</Typography.Text>
      ),
    },
  ];

  return (
    <ListView<QuoteRow>
      title={t('quote.title', 'Tiered Quote Lookup')}
      filters={
        <Card size="small" style={{ width: '100%' }}>
          <Row gutter={12} align="bottom">
            <Col span={8}>
              <ProductPicker
                id="quote-sku"
                required
                value={skuId || null}
                onChange={(id) => setSkuId(id ?? '')}
              />
            </Col>
            <Col span={6}>
              <SupplierPicker
                id="quote-supplier"
                label={t('quote.supplier', 'Supplier (empty = default)')}
                value={supplierId || null}
                onChange={(id) => setSupplierId(id ?? '')}
              />
            </Col>
            <Col span={7}>
              <label htmlFor="quote-tiers">{t('quote.tiers', 'Quantity Tiers (comma-separated)')}</label>
              <Input
                id="quote-tiers"
                placeholder="1, 10, 100, 1000"
                value={tierText}
                onChange={(e) => setTierText(e.target.value)}
              />
            </Col>
            <Col span={3}>
              <Button type="primary" loading={busy} onClick={() => void query()}>
                {t('quote.queryBtn', 'Query Quote')}
              </Button>
            </Col>
          </Row>
        </Card>
      }
      failure={failure}
      onRetry={() => void query()}
      loading={busy}
      rows={rows}
      columns={columns}
      rowKey={(r) => String(rows.indexOf(r))}
      empty={t('quote.emptyHint', 'Select a SKU and click "Query Quote"')}
      footer={
        rows.length > 0 && (
          <Typography.Paragraph type="secondary" style={{ marginTop: 8 }}>
            {t(
              'quote.sourceNote',
              'Quote source: supplier-SKU price tiers (supplier_sku_price_tiers) + default price fallback. Tier no_supplier means this SKU has no linked supplier.',
            )}
          </Typography.Paragraph>
        )
      }
    />
  );
}
