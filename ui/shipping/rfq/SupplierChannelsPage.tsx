// "/shipv2/supplier-trans": the suppliers' transport channels, edited or disabled one by one.
import { useState } from 'react';
import { Tag } from 'antd';
import {
  FormDialog,
  ListBlock,
  RowIconButton,
  confirm,
  failureParts,
  sendRequest,
  toast,
  useBlocksApi,
  useSharedText,
  type FieldSpec,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { loadFailedText } from './cells';
import { head } from './model';
import { rfqRequest } from './requests';

interface Channel {
  id: string;
  supplierId?: string;
  channelId?: string;
  name?: string;
  disable?: boolean;
}

export default function SupplierChannelsPage() {
  const text = useShipText();
  const sharedText = useSharedText();
  const api = useBlocksApi();
  const [editing, setEditing] = useState<{ channel: Channel; reload: () => Promise<void> } | null>(null);

  const disable = async (c: Channel, reload: () => Promise<void>) => {
    const ok = await confirm({
      kind: 'danger',
      title: text('supplierTranschannel.confirmDisableTitle', '禁用渠道?'),
      message: text('supplierTranschannel.confirmDisable', '确认禁用该渠道?'),
      confirmText: sharedText('actions.confirm', '确认'),
    });
    if (!ok) return;
    try {
      await sendRequest(api, rfqRequest('channelDisable', { id: c.id }));
      void reload();
    } catch (e) {
      toast.error(`${text('supplierTranschannel.deleteFailed', 'delete failed')}: ${failureParts(e).status}`);
    }
  };

  const fields: FieldSpec[] = [
    { key: 'supplierId', label: text('supplierTranschannel.form.supplierId', '供应商 ID') },
    { key: 'channelId', label: text('supplierTranschannel.form.channelId', '渠道 ID') },
    { key: 'name', label: text('supplierTranschannel.form.name', '渠道名'), full: true },
    {
      key: 'disable',
      label: '',
      kind: 'checkbox',
      placeholder: text('supplierTranschannel.form.disable', '禁用'),
    },
  ];
  const columns: TableColumn<Channel>[] = [
    {
      key: 'supplierId',
      label: text('supplierTranschannel.col.supplier', '供应商'),
      render: (c) => head(c.supplierId, 12),
    },
    {
      key: 'channelId',
      label: text('supplierTranschannel.col.channel', '渠道'),
      render: (c) => head(c.channelId, 12),
    },
    { key: 'name', label: text('supplierTranschannel.col.name', '渠道名') },
    {
      key: 'disable',
      label: text('supplierTranschannel.col.disable', '禁用'),
      render: (c) =>
        c.disable ? <Tag color="warning">{text('supplierTranschannel.disabled', '禁')}</Tag> : '-',
    },
  ];

  return (
    <>
      <ListBlock<Channel>
        testId="rfq-channels"
        title={text('supplierTranschannel.title', '供应商物流渠道(按 supplier 维度)')}
        name="rfq-channels"
        request={(filters, page) => rfqRequest('channelList', undefined, { ...filters, ...page })}
        paging={{ mode: 'server', pageSize: 30 }}
        filters={[
          {
            key: 'supplierId',
            kind: 'search',
            live: true,
            placeholder: text('supplierTranschannel.form.supplierId', '供应商 ID'),
          },
          {
            key: 'name',
            kind: 'search',
            live: true,
            placeholder: text('supplierTranschannel.form.name', '渠道名'),
          },
        ]}
        columns={columns}
        rowActions={(c, ctx) => (
          <>
            <RowIconButton kind="edit" onClick={() => setEditing({ channel: c, reload: ctx.reload })} />
            <RowIconButton kind="delete" onClick={() => void disable(c, ctx.reload)} />
          </>
        )}
        texts={{
          empty: text('supplierTranschannel.empty', '暂无数据'),
          total: text('supplierTranschannel.total', '共 {{total}} 条'),
          refresh: text('rfqCommon.refresh', 'Refresh'),
          loadFailed: loadFailedText(text),
        }}
      />
      <FormDialog
        open={editing !== null}
        title={text('supplierTranschannel.editTitle', '编辑供应商物流渠道')}
        fields={fields}
        initial={
          editing
            ? {
                supplierId: editing.channel.supplierId ?? '',
                channelId: editing.channel.channelId ?? '',
                name: editing.channel.name ?? '',
                disable: editing.channel.disable === true,
              }
            : undefined
        }
        submitText={text('supplierTranschannel.save', '保存')}
        cancelText={text('supplierTranschannel.cancel', '取消')}
        idPrefix="rfq-channel"
        onClose={() => setEditing(null)}
        onSubmit={async (v) => {
          if (!editing) return;
          // The four values go as shown.
          const body = {
            channelId: String(v.channelId ?? ''),
            supplierId: String(v.supplierId ?? ''),
            name: String(v.name ?? ''),
            disable: v.disable === true,
          };
          try {
            await sendRequest(api, rfqRequest('channelUpdate', { id: editing.channel.id }, body));
          } catch (e) {
            toast.error(
              `${text('supplierTranschannel.saveFailed', 'save failed')}: ${failureParts(e).status}`,
            );
            throw e;
          }
          toast.success(text('supplierTranschannel.saved', '保存成功'));
          void editing.reload();
        }}
      />
    </>
  );
}
