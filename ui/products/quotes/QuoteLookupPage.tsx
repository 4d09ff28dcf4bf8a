// Tiered quote look-up: the unit price the service applies to each purchase quantity of a product.
import { Alert, Button, Card, Col, Input, Row, Tag, Typography } from 'antd';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import {
  DataTable,
  PageHeader,
  ProductPicker,
  SupplierPicker,
  toast,
  type TableColumn,
} from '../../shell/blocks';
import { supplierRequests, type ProductQuote } from '../supplier-requests';
import { parseTiers, totalCost } from './model';

interface QuoteRow {
  qty: number;
  unitPrice: number;
  currency: string;
  tier: string;
  total: number;
}

export default function QuoteLookupPage() {
  const { t } = useTranslation('vezade-material');
  const [skuId, setSkuId] = useState('');
  const [supplierId, setSupplierId] = useState('');
  const [tierText, setTierText] = useState('1, 10, 50, 100, 500, 1000');
  const [rows, setRows] = useState<QuoteRow[]>([]);
  const [failure, setFailure] = useState('');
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
    setFailure('');
    const answers: QuoteRow[] = [];
    try {
      for (const qty of quantities) {
        const res = await supplierRequests.realityPrice({ skuId, qty, supplierId: supplierId || undefined });
        if (!res.ok) {
          // One failed quantity discards the whole query; the previous table stays.
          setFailure(`${t('quote.queryFail', 'Query failed (qty={{qty}})', { qty })}: ${res.status}`);
          return;
        }
        const answer = (await res.json()) as ProductQuote;
        const unitPrice = Number(answer.unitPrice) || 0;
        answers.push({
          qty,
          unitPrice,
          currency: answer.currency || 'CNY',
          tier: answer.tier ?? '',
          total: totalCost(unitPrice, qty),
        });
      }
      setRows(answers);
    } catch (e) {
      setFailure(
        `${t('quote.queryFail', 'Query failed (qty={{qty}})', { qty: quantities[answers.length] })}: ${String(e)}`,
      );
    } finally {
      setBusy(false);
    }
  };

  const columns: TableColumn<QuoteRow>[] = [
    { key: 'qty', label: t('quote.col.qty', 'Purchase Quantity') },
    {
      key: 'tier',
      label: t('quote.col.tier', 'Matched Tier'),
      render: (r) => (
        <Tag color={r.tier === 'no_supplier' ? 'error' : r.tier === 'default' ? 'default' : 'success'}>
          {r.tier}
        </Tag>
      ),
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
    <div style={{ padding: 16 }}>
      <PageHeader title={t('quote.title', 'Tiered Quote Lookup')} />
      <Card size="small" style={{ marginBottom: 12 }}>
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
      {failure && <Alert type="error" style={{ marginBottom: 12 }} title={failure} />}
      <DataTable<QuoteRow>
        rows={rows}
        columns={columns}
        rowKey={(r) => String(rows.indexOf(r))}
        empty={t('quote.emptyHint', 'Select a SKU and click "Query Quote"')}
      />
      {rows.length > 0 && (
        <Typography.Paragraph type="secondary" style={{ marginTop: 8 }}>
          {t(
            'quote.sourceNote',
            'Quote source: supplier-SKU price tiers (supplier_sku_price_tiers) + default price fallback. Tier no_supplier means this SKU has no linked supplier.',
          )}
        </Typography.Paragraph>
      )}
    </div>
  );
}
