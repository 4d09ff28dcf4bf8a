// The download centre: exports the service runs in the background, followed by a poll while the
// page is shown; a finished file opens outside the client.
import { useRef, useState } from 'react';
import { Button } from 'antd';
import { DeleteOutlined, DownloadOutlined, PlusOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import {
  FormDialog,
  ListBlock,
  StatusChip,
  confirm,
  formatDateTime,
  sendRequest,
  toast,
  useBlocksApi,
  usePageShown,
  type ListContext,
} from '../../shell/blocks';
import { errorMessage } from '../../shell/api';
import { purchaseDocRequest } from '../requests';
import { EXPORT_KINDS, REPORT_EXPORT_KINDS, openFile, sizeKb, type DownloadTask } from './model';

const POLL_MS = 15_000;

export default function DownloadCenterPage() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const frame = useRef<HTMLDivElement>(null);
  const shown = usePageShown(frame);
  const [creating, setCreating] = useState<ListContext<DownloadTask> | null>(null);
  const kindLabel = (ftype: unknown) => {
    const known = [...EXPORT_KINDS, ...REPORT_EXPORT_KINDS].find(([v]) => v === ftype);
    return known ? t(`download.kind.${known[0]}`, known[1]) : String(ftype ?? '-');
  };
  const remove = async (r: DownloadTask, ctx: ListContext<DownloadTask>) => {
    const ok = await confirm({
      kind: 'danger',
      title: t('download.confirmDeleteTitle', '删除导出任务?'),
      message: t('download.confirmDelete', '确认删除该导出任务?'),
      confirmText: t('actions.delete', { ns: 'vezade-common', defaultValue: 'Delete' }),
    });
    if (!ok) return;
    try {
      await sendRequest(api, purchaseDocRequest('downloadDelete', { id: r.id }));
    } catch (e) {
      toast.error(errorMessage(e));
    }
    await ctx.reload();
  };
  return (
    <div ref={frame}>
      <ListBlock<DownloadTask>
        testId="downloads"
        title={t('download.title', '异步导出中心')}
        name="download-reports"
        request={purchaseDocRequest('downloadList')}
        paging={{ mode: 'none' }}
        refetchEvery={shown ? POLL_MS : undefined}
        texts={{ empty: t('download.empty', '暂无导出任务') }}
        columns={[
          { key: 'ftype', label: t('download.col.type', '类型'), render: (r) => kindLabel(r.ftype) },
          {
            key: 'status',
            label: t('download.col.status', '状态'),
            render: (r) => (
              <StatusChip
                status={r.status}
                tones={{ pending: 'warning', running: 'warning', done: 'success', failed: 'error' }}
              />
            ),
          },
          {
            key: 'rowsCount',
            label: t('download.col.rows', '行数'),
            align: 'right',
            render: (r) => (r.rowsCount == null ? '-' : String(r.rowsCount)),
          },
          {
            key: 'fileSizeBytes',
            label: t('download.col.size', '大小(KB)'),
            align: 'right',
            render: (r) => sizeKb(r.fileSizeBytes),
          },
          {
            key: 'createTime',
            label: t('download.col.createTime', '创建时间'),
            render: (r) => formatDateTime(r.createTime, { missing: '-' }),
          },
          {
            key: 'doneTime',
            label: t('download.col.doneTime', '完成时间'),
            render: (r) => formatDateTime(r.doneTime, { missing: '-' }),
          },
        ]}
        headerActions={(ctx) => (
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setCreating(ctx)}>
            {t('download.new', '新建导出')}
          </Button>
        )}
        rowActions={(r, ctx) => (
          <>
            {r.status === 'done' && r.contentUrl && (
              <Button
                size="small"
                type="text"
                icon={<DownloadOutlined />}
                aria-label={t('download.open', 'download')}
                title={t('download.open', 'download')}
                onClick={() =>
                  void openFile(r.contentUrl ?? '').catch((e: unknown) => toast.error(errorMessage(e)))
                }
              />
            )}
            <Button
              size="small"
              type="text"
              danger
              icon={<DeleteOutlined />}
              aria-label={t('actions.delete', { ns: 'vezade-common', defaultValue: 'Delete' })}
              title={t('actions.delete', { ns: 'vezade-common', defaultValue: 'Delete' })}
              onClick={() => void remove(r, ctx)}
            />
          </>
        )}
      />
      <FormDialog
        open={creating !== null}
        keepValues
        title={t('download.newTitle', '新建异步导出')}
        initial={{ ftype: 'inventory', shopId: '' }}
        fields={[
          {
            key: 'ftype',
            label: t('download.col.type', '类型'),
            kind: 'select',
            options: EXPORT_KINDS.map(([value]) => ({ value, label: kindLabel(value) })),
          },
          { key: 'shopId', label: t('download.shopId', '店铺 ID(可选)') },
        ]}
        submitText={t('download.enqueue', '入队')}
        cancelText={t('download.cancel', '取消')}
        idPrefix="download"
        testId="download-new"
        onClose={() => setCreating(null)}
        onSubmit={async (values) => {
          const shopId = String(values.shopId ?? '').trim();
          try {
            await sendRequest(
              api,
              purchaseDocRequest('downloadCreate', undefined, {
                ftype: values.ftype || 'inventory',
                ...(shopId ? { shopId } : {}),
              }),
            );
          } catch (e) {
            toast.error(errorMessage(e));
            throw e;
          }
          toast.success(t('download.enqueued', '已入队,稍后查看'));
          await creating?.reload();
        }}
      />
    </div>
  );
}
