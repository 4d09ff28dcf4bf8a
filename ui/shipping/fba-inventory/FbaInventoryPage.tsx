// "/inventory/fba": the per-shop FBA stock snapshot, its totals and the manual sync.
import { useState } from 'react';
import { Button, Space, Tag, Typography } from 'antd';
import { SyncOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { failureText, readList } from '../../shell/api';
import {
  ListBlock,
  formatDateTime,
  formatQuantity,
  sendRequest,
  toast,
  useBlocksApi,
  useReadError,
  type TableColumn,
} from '../../shell/blocks';
import { useSession } from '../../shell/sign-in/context';
import { shipRequest } from '../requests';
import { shopLabel, shopsOf, total, type FbaSnapshot } from './model';

const SYNC_SCOPE = 'vezade:inventory:act';

export default function FbaInventoryPage() {
  const { t } = useTranslation('vezade-ship');
  const text = (key: string, fallback: string, vars?: Record<string, unknown>) =>
    t(`fbaInventory.${key}`, { defaultValue: fallback, ...vars });
  const api = useBlocksApi();
  const session = useSession();
  // Signed in with a live session and the inventory action right.
  const canSync = session.hasAnyScope(SYNC_SCOPE);
  const [syncing, setSyncing] = useState(false);
  const readError = useReadError(text('loadFailed', '加载失败: '));

  const sync = async (reload: () => Promise<void>) => {
    setSyncing(true);
    try {
      const answer = (await sendRequest(api, shipRequest('fbaInventorySync'))) as {
        shops?: number;
        synced?: number;
      } | null;
      toast.success(
        text('synced', 'FBA 库存同步完成:{{shops}} 店铺 / {{synced}} 条', {
          shops: answer?.shops ?? '?',
          synced: answer?.synced ?? '?',
        }),
      );
      await reload();
    } catch (e) {
      toast.error(failureText(text('syncFailed', '同步失败'), e));
    } finally {
      setSyncing(false);
    }
  };

  const count = (v: number | null | undefined) => formatQuantity(v, { missing: '—' });
  const columns: TableColumn<FbaSnapshot>[] = [
    { key: 'shop_id', label: text('col.shop', '店铺'), value: shopLabel },
    { key: 'asin', label: 'ASIN', render: (r) => r.asin || '—' },
    { key: 'seller_sku', label: text('col.msku', 'MSKU(卖家SKU)'), render: (r) => r.seller_sku || '—' },
    { key: 'fnsku', label: 'FNSKU', render: (r) => r.fnsku || '—' },
    {
      key: 'fulfillable',
      label: text('col.fulfillable', '可售'),
      align: 'right',
      render: (r) => <strong>{count(r.fulfillable)}</strong>,
    },
    {
      key: 'reserved',
      label: text('col.reserved', '预留'),
      align: 'right',
      render: (r) => count(r.reserved),
    },
    {
      key: 'unfulfillable',
      label: text('col.unfulfillable', '不可售'),
      align: 'right',
      render: (r) =>
        (r.unfulfillable ?? 0) > 0 ? (
          <Tag color="warning">{count(r.unfulfillable)}</Tag>
        ) : (
          count(r.unfulfillable)
        ),
    },
    {
      key: 'inbound_working',
      label: text('col.working', '入库处理中'),
      align: 'right',
      render: (r) => count(r.inbound_working),
    },
    {
      key: 'inbound_shipped',
      label: text('col.shipped', '在途'),
      align: 'right',
      render: (r) => count(r.inbound_shipped),
    },
    {
      key: 'inbound_receiving',
      label: text('col.receiving', '待接收'),
      align: 'right',
      render: (r) => count(r.inbound_receiving),
    },
    {
      key: 'synced_at',
      label: text('col.syncedAt', '同步时间'),
      render: (r) => formatDateTime(r.synced_at, { missing: '—' }),
    },
  ];

  return (
    <ListBlock<FbaSnapshot>
      title={text('title', 'FBA 库存')}
      description={text(
        'description',
        'SP-API FBA Inventory 同步快照:可售 / 预留 / 不可售 / 入库处理中 / 在途 / 待接收。每小时自动同步,也可手动触发。',
      )}
      name="fba-inventory"
      request={shipRequest('fbaInventoryList')}
      read={(answer, filters) => {
        const rows = readList<FbaSnapshot>(answer);
        return filters.shop ? rows.filter((r) => r.shop_id === filters.shop) : rows;
      }}
      paging={{ mode: 'client', pageSize: 50 }}
      filters={[
        {
          key: 'shop',
          kind: 'select',
          live: true,
          label: text('shopFilter', '店铺筛选'),
          placeholder: text('allShops', '全部店铺'),
          optionsFrom: (answer) => (answer === undefined ? [] : shopsOf(readList<FbaSnapshot>(answer))),
        },
      ]}
      texts={{
        empty: text('empty', '暂无 FBA 库存快照,请先「同步 FBA 库存」。'),
        loadFailed: readError,
      }}
      columns={columns}
      summary={(rows) => (
        <Space wrap size="large" data-testid="fba-totals">
          <span>{text('totalRows', '共 {{count}} 条', { count: rows.length })}</span>
          <Typography.Text>
            {text('col.fulfillable', '可售')} {count(total(rows, 'fulfillable'))}
          </Typography.Text>
          <Typography.Text>
            {text('col.reserved', '预留')} {count(total(rows, 'reserved'))}
          </Typography.Text>
          <Typography.Text>
            {text('col.unfulfillable', '不可售')} {count(total(rows, 'unfulfillable'))}
          </Typography.Text>
          <Typography.Text>
            {text('inbound', '在途(处理中/已发/待接收)')}{' '}
            {count(total(rows, 'inbound_working', 'inbound_shipped', 'inbound_receiving'))}
          </Typography.Text>
        </Space>
      )}
      headerActions={(ctx) => (
        <Button
          type="primary"
          icon={<SyncOutlined />}
          loading={syncing}
          disabled={!canSync}
          onClick={() => void sync(ctx.reload)}
        >
          {text('sync', '同步 FBA 库存')}
        </Button>
      )}
    />
  );
}
