// A credential's provider warehouses: sync from the provider, bind to local warehouses, unbind.
import { useState } from 'react';
import { Alert, Button, Flex, Select, Tag } from 'antd';
import { LinkOutlined, SyncOutlined } from '@ant-design/icons';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import {
  ListBlock,
  confirm,
  errorText,
  formatDateTime,
  sendRequest,
  toast,
  useBlocksApi,
  useSharedText,
  type TableColumn,
} from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { BindDialog } from './BindDialog';
import {
  BINDS,
  CREDENTIALS,
  TP_WAREHOUSES,
  credentialLabel,
  credentialsRequest,
  useBinds,
  type Credential,
  type ThirdpartyWarehouse,
} from './thirdparty';

export function WarehousesTab({ title }: { title: string }) {
  const text = useWarehouseText();
  const sharedText = useSharedText();
  const api = useBlocksApi();
  const client = useQueryClient();
  const say = (key: string, zh: string) => text(`thirdparty.${key}`, zh);
  const credentials = useQuery({
    queryKey: [CREDENTIALS, credentialsRequest],
    queryFn: () => sendRequest(api, credentialsRequest),
    retry: false,
  });
  const binds = useBinds();
  const [binding, setBinding] = useState<ThirdpartyWarehouse | null>(null);
  const reloadTab = () =>
    Promise.all([TP_WAREHOUSES, BINDS].map((name) => client.invalidateQueries({ queryKey: [name] })));

  const sync = async (apiId: unknown) => {
    if (!apiId) {
      toast.error(say('pickFirst', '先选择凭证'));
      return;
    }
    try {
      const answer = (await sendRequest(
        api,
        warehouseRequest('thirdpartyWarehouseSync', undefined, { apiId }),
      )) as {
        inserted?: number;
        updated?: number;
      } | null;
      toast.success(
        text('thirdparty.synced', '新增 {{i}},更新 {{u}}', {
          i: answer?.inserted ?? 0,
          u: answer?.updated ?? 0,
        }),
      );
      await reloadTab();
    } catch (e) {
      toast.error(errorText(e));
    }
  };
  const unbind = async (bindId: string) => {
    const ok = await confirm({
      kind: 'danger',
      title: say('unbindTitle', '解除绑定?'),
      message: say('unbindMessage', '解除绑定?'),
      confirmText: sharedText('actions.unbind', 'Unbind'),
    });
    if (!ok) return;
    try {
      await sendRequest(api, warehouseRequest('thirdpartyBindDelete', { id: bindId }));
      await reloadTab();
    } catch (e) {
      toast.error(errorText(e));
    }
  };

  const columns: TableColumn<ThirdpartyWarehouse>[] = [
    { key: 'code', label: say('col.code', '编码') },
    { key: 'name', label: say('col.whName', '名称') },
    { key: 'country', label: say('col.country', '国家') },
    {
      key: 'lastSyncedAt',
      label: say('col.lastSynced', '最后同步'),
      render: (w) => formatDateTime(w.lastSyncedAt, { missing: '-' }),
    },
    {
      key: 'binds',
      label: say('col.binds', '本地绑定'),
      render: (w) => {
        const mine = (binds.data ?? []).filter((b) => b.thirdpartyWarehouseId === w.id);
        if (mine.length === 0) return say('unbound', '未绑定');
        return (
          <Flex gap={4} wrap>
            {mine.map((b) => (
              <Tag
                key={b.id}
                closable
                title={b.localWarehouseId}
                data-testid="bind-chip"
                closeIcon={<span aria-label={say('unbind', '解除绑定')}>×</span>}
                onClose={(e) => {
                  // The chip goes when the binds reload, not before the question is answered.
                  e.preventDefault();
                  void unbind(b.id);
                }}
              >
                {`${b.localWarehouseId.slice(0, 8)}…`}
              </Tag>
            ))}
          </Flex>
        );
      },
    },
  ];

  const credentialRows = (Array.isArray(credentials.data) ? credentials.data : []) as Credential[];
  return (
    <>
      <ListBlock<ThirdpartyWarehouse>
        testId="thirdparty-warehouses"
        title={title}
        name={TP_WAREHOUSES}
        request={(f) => warehouseRequest('thirdpartyWarehouseList', undefined, { apiId: f.apiId })}
        enabled={(f) => Boolean(f.apiId)}
        read={(answer, f) => (f.apiId && Array.isArray(answer) ? (answer as ThirdpartyWarehouse[]) : [])}
        paging={{ mode: 'none' }}
        filters={[
          {
            key: 'apiId',
            kind: 'custom',
            live: true,
            width: 280,
            render: (value, onChange) => (
              <Select
                allowClear
                aria-label={say('credential', '凭证')}
                placeholder={say('credential', '凭证')}
                style={{ width: '100%' }}
                loading={credentials.isFetching}
                value={(value as string) || undefined}
                onChange={(v) => onChange(v ?? '')}
                options={credentialRows.map((c) => ({ value: c.id, label: credentialLabel(c) }))}
              />
            ),
          },
        ]}
        headerActions={(ctx) => (
          <Button
            icon={<SyncOutlined />}
            disabled={!ctx.applied.apiId}
            onClick={() => void sync(ctx.applied.apiId)}
          >
            {say('sync', '从远端同步仓库')}
          </Button>
        )}
        intro={
          binds.isError ? (
            <Alert
              type="error"
              showIcon
              role="alert"
              style={{ marginBottom: 12 }}
              title={`${say('bindsFailed', '加载绑定失败')}: ${errorText(binds.error)}`}
              action={
                <Button size="small" onClick={() => void binds.refetch()}>
                  {sharedText('actions.retry', '重试')}
                </Button>
              }
            />
          ) : undefined
        }
        columns={columns}
        rowActions={(w) => (
          <Button size="small" icon={<LinkOutlined />} onClick={() => setBinding(w)}>
            {say('bind', '绑定')}
          </Button>
        )}
        emptyState={(ctx) =>
          ctx.applied.apiId ? say('emptySynced', '点同步从远端拉取') : say('emptyPick', '请先选择凭证')
        }
      />
      <BindDialog warehouse={binding} onClose={() => setBinding(null)} onBound={() => void reloadTab()} />
    </>
  );
}
