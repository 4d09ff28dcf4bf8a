import { useState } from 'react';
import { Button, Tag, Typography } from 'antd';
import { DeleteOutlined, ExportOutlined, PlusOutlined } from '@ant-design/icons';
import {
  confirm,
  failureParts,
  formatDateTime,
  formatAmount,
  toast,
  useShared,
  type TableColumn,
} from '../../shell/blocks';
import { useInvalidateList } from '../../shell/api';
import { MONO, offerPageUrl, openOutside, useAlibabaText, useSend } from '../common';
import { alibabaRequest } from '../requests';
import { AccountSyncList } from './AccountSyncList';
import { MappingDialog } from './MappingDialog';

interface ProductMapping {
  id: string;
  offerId?: string;
  title?: string;
  price?: number | null;
  currency?: string;
  skuCode?: string;
  lastSyncedAt?: string | null;
}

const LIST = 'alibaba-products';

/** 1688 offers mapped to local products. */
export default function ProductsPage() {
  const text = useAlibabaText();
  const shared = useShared();
  const send = useSend();
  const invalidate = useInvalidateList();
  const [creating, setCreating] = useState<{ account?: string } | null>(null);

  const remove = async (p: ProductMapping) => {
    const ok = await confirm({
      kind: 'danger',
      title: text('products.toast.confirmDeleteTitle', '删除商品?'),
      message: text('products.toast.confirmDelete', 'Delete mapping {{id}}?', { id: p.offerId || p.id }),
      confirmText: shared('actions.delete'),
    });
    if (!ok) return;
    try {
      await send(alibabaRequest('productDelete', { id: p.id }));
      toast.success(text('addresses.toast.deleted', 'Deleted'));
      await invalidate(LIST);
    } catch (e) {
      toast.error(
        text('addresses.toast.deleteFail', 'Delete failed: {{code}}', { code: failureParts(e).status }),
      );
    }
  };

  const columns: TableColumn<ProductMapping>[] = [
    { key: 'offerId', label: 'offerId', render: (p) => <span style={MONO}>{p.offerId || '-'}</span> },
    {
      key: 'title',
      label: text('products.col.title2', 'Title'),
      render: (p) => (
        <Typography.Text ellipsis={{ tooltip: p.title }} style={{ maxWidth: 280 }}>
          {p.title || '-'}
        </Typography.Text>
      ),
    },
    {
      key: 'price',
      label: text('products.col.price', 'Price'),
      render: (p) => `${formatAmount(p.price, { missing: '-' })} ${p.currency ?? ''}`.trim(),
    },
    {
      key: 'skuCode',
      label: text('products.col.mappedSku', 'Mapped SKU'),
      render: (p) =>
        p.skuCode ? (
          <Tag color="success">{p.skuCode}</Tag>
        ) : (
          <Tag>{text('products.unmapped', 'Unmapped')}</Tag>
        ),
    },
    {
      key: 'lastSyncedAt',
      label: text('products.col.lastSync', 'Last sync'),
      render: (p) => formatDateTime(p.lastSyncedAt, { missing: '-' }),
    },
  ];
  const openLabel = text('products.openOn1688', 'Open on 1688');
  return (
    <>
      <AccountSyncList<ProductMapping>
        title={text('products.title', '1688 Products')}
        name={LIST}
        list="productList"
        sync="productSync"
        syncLabel={text('products.syncBtn', 'Sync Products')}
        searchPlaceholder={text('products.searchPlaceholder2', 'Search offerId / title / SKU')}
        searchFields={['offerId', 'title', 'skuCode']}
        columns={columns}
        empty={text('products.empty', 'No product mappings')}
        headerActions={(_ctx, account) => (
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating({ account })}>
            {text('products.newMap', 'New Mapping')}
          </Button>
        )}
        rowActions={(p) => (
          <>
            {p.offerId && (
              <Button
                size="small"
                type="text"
                icon={<ExportOutlined />}
                aria-label={openLabel}
                title={openLabel}
                onClick={() =>
                  openOutside(
                    offerPageUrl(p.offerId ?? ''),
                    text('auth.toast.badUrl', 'Refused to open a non-https address: {{url}}', {
                      url: offerPageUrl(p.offerId ?? ''),
                    }),
                  )
                }
              />
            )}
            <Button
              size="small"
              type="text"
              danger
              icon={<DeleteOutlined />}
              aria-label={shared('actions.delete')}
              title={shared('actions.delete')}
              onClick={() => void remove(p)}
            />
          </>
        )}
      />
      {creating && (
        <MappingDialog
          account={creating.account}
          onClose={() => setCreating(null)}
          onSaved={() => {
            setCreating(null);
            void invalidate(LIST);
          }}
        />
      )}
    </>
  );
}
