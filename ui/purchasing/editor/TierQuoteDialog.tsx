// Tier quote for one editor row: the supplier's offers for the SKU, their tiers, and the service's
// price for a quantity.
import { Button, Input, Modal, Space, Spin, Table, Tag, Typography } from 'antd';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { toast } from '../../shell/blocks';
import { purchaseRequests } from '../requests';
import type { PriceTier, RelationQuote, SupplierSkuRelation } from '../types';
import type { EditorRow } from './model';

/** The supplier's offers for the row's SKU; all of them when none matches. */
export function relationsForRow(all: readonly SupplierSkuRelation[], skuId: string): SupplierSkuRelation[] {
  if (!skuId) return [...all];
  const matching = all.filter((r) => r.skuId === skuId);
  return matching.length > 0 ? matching : [...all];
}

export function TierQuoteDialog({
  supplierId,
  row,
  onClose,
  onConfirm,
}: {
  supplierId: string;
  row: EditorRow;
  onClose: () => void;
  onConfirm: (unitPrice: string, supplierSkuId: string) => void;
}) {
  const { t } = useTranslation('vezade-purchase');
  const [relations, setRelations] = useState<SupplierSkuRelation[]>([]);
  const [loading, setLoading] = useState(Boolean(supplierId));
  const [selected, setSelected] = useState<string>('');
  const [tiers, setTiers] = useState<PriceTier[]>([]);
  const [qty, setQty] = useState(row.quantity || '1');
  const [quote, setQuote] = useState<RelationQuote | null>(null);

  useEffect(() => {
    if (!supplierId) return;
    let live = true;
    purchaseRequests
      .supplierSkus(supplierId)
      .then((all) => {
        if (!live) return;
        const shown = relationsForRow(all, row.skuId);
        setRelations(shown);
        setSelected(shown[0]?.id ?? '');
      })
      .catch((e: unknown) => live && toast.error(t('common.loadFailMsg', 'Load failed: ') + errorMessage(e)))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [supplierId, row.skuId, t]);

  useEffect(() => {
    setTiers([]);
    if (!selected) return;
    let live = true;
    purchaseRequests
      .relationTiers(selected)
      .then((list) => live && setTiers(list))
      .catch(() => live && setTiers([]));
    return () => {
      live = false;
    };
  }, [selected]);

  const query = async () => {
    if (!selected) {
      toast.error(t('workbench.toast.pickQuoteRel', 'Please pick a supplier-SKU relation'));
      return;
    }
    const n = parseInt(qty, 10);
    if (!(n > 0)) {
      toast.error(t('workbench.toast.fillQty', 'Enter a valid quantity'));
      return;
    }
    try {
      const answer = await purchaseRequests.relationQuote(selected, n);
      if (!answer || typeof answer.unitPrice !== 'number') {
        setQuote(null);
        toast.error(t('workbench.toast.noQuote', 'No quote at this qty'));
        return;
      }
      setQuote(answer);
    } catch (e) {
      toast.error(t('common.loadFailMsg', 'Load failed: ') + errorMessage(e));
    }
  };

  const source =
    quote?.source === 'tier'
      ? t('workbench.autoPrice.source.tier', 'tier')
      : t('workbench.autoPrice.source.default', 'default');

  return (
    <Modal
      open
      width={760}
      title={`${t('workbench.btn.tierQuote', 'Tier quote')} · ${row.skuLabel || row.skuId}`}
      onCancel={onClose}
      footer={[
        <Button key="cancel" onClick={onClose}>
          {t('workbench.btn.cancel', 'Cancel')}
        </Button>,
        <Button
          key="ok"
          type="primary"
          disabled={!quote}
          onClick={() => quote && onConfirm(String(quote.unitPrice), selected)}
        >
          {t('workbench.btn.confirm', 'Confirm')}
        </Button>,
      ]}
    >
      <Typography.Title level={5}>
        {t('workbench.autoPrice.quoteTitle', 'Supplier quote relations')}
      </Typography.Title>
      {loading ? (
        <Spin />
      ) : (
        <Table<SupplierSkuRelation>
          aria-label={t('workbench.aria.quoteRelations', 'Supplier quote relations')}
          size="small"
          rowKey="id"
          pagination={false}
          dataSource={relations}
          locale={{
            emptyText: t('workbench.autoPrice.emptyQuote', 'This supplier has no SKU quote relations'),
          }}
          rowSelection={{
            type: 'radio',
            selectedRowKeys: selected ? [selected] : [],
            onChange: (keys) => {
              setSelected(String(keys[0] ?? ''));
              setQuote(null);
            },
          }}
          columns={[
            { key: 'sku', title: t('workbench.col.sku', 'SKU'), render: (_, r) => r.skuCode || r.skuId },
            {
              key: 'price',
              title: t('workbench.col.defaultPrice', 'Default price'),
              render: (_, r) => r.unitPrice ?? '-',
            },
            { key: 'moq', title: t('workbench.col.moq', 'MOQ'), render: (_, r) => r.moq ?? '-' },
            {
              key: 'default',
              title: t('workbench.col.defaultRelation', 'Default'),
              render: (_, r) => (r.isDefault ? t('workbench.isDefault', 'Yes') : '-'),
            },
          ]}
        />
      )}
      {tiers.length > 0 && (
        <>
          <Typography.Title level={5} style={{ marginTop: 12 }}>
            {t('workbench.autoPrice.tierTitle', 'Tier prices')}
          </Typography.Title>
          <Table<PriceTier>
            aria-label={t('workbench.aria.tier', 'Tier prices')}
            size="small"
            rowKey="id"
            pagination={false}
            dataSource={tiers}
            columns={[
              { key: 'min', title: t('workbench.col.moq', 'MOQ'), render: (_, r) => r.minQty },
              {
                key: 'cap',
                title: t('workbench.col.cap', 'Cap'),
                render: (_, r) => (r.maxQty === undefined || r.maxQty === null ? '∞' : r.maxQty),
              },
              {
                key: 'price',
                title: t('workbench.col.unitPrice', 'Unit price'),
                render: (_, r) => r.unitPrice,
              },
              {
                key: 'currency',
                title: t('workbench.col.currency', 'Currency'),
                render: (_, r) => r.currency || 'CNY',
              },
            ]}
          />
        </>
      )}
      <Space style={{ marginTop: 12 }} wrap>
        <label htmlFor="quote-qty">{t('workbench.col.reqQty', 'Order qty')}</label>
        <Input id="quote-qty" style={{ width: 120 }} value={qty} onChange={(e) => setQty(e.target.value)} />
        <Button onClick={() => void query()}>{t('common.queryBtn', 'Query')}</Button>
        {quote && (
          <Tag color="success" data-testid="quote-result">
            {t('workbench.autoPrice.quoteResult', 'Quote {{p}} ({{source}})', { p: quote.unitPrice, source })}
          </Tag>
        )}
      </Space>
    </Modal>
  );
}
