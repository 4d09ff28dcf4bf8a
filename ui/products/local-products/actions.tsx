// What the local product list does to rows: row buttons, soft delete and recovery, the clear-plan
// batch, and the service's downloads.
import { Button } from 'antd';
import { DeleteOutlined, LinkOutlined, UndoOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { errorMessage, joinPath, saveBlob } from '../../shell/api';
import { confirm, errorText, toast, useBlocksApi, useShared, type ListContext } from '../../shell/blocks';
import { isInHost, openExternal } from '../../shell/host';
import { useOpenTab } from '../../shell/nav';
import { productRequest, useProductRequest, type ProductOperation } from '../requests';
import { isDeleted, webAddress } from './rules';
import type { Material } from './types';

/** Saves a file the service builds; a failure says "Export failed: {status}". */
export function useProductDownload() {
  const { t } = useTranslation('vezade-material');
  const api = useBlocksApi();
  return async (op: ProductOperation, fileName: string, body?: unknown) => {
    const request = productRequest(op, { body });
    try {
      const res = await api.request(request.path, {
        method: request.method,
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      if (!res.ok) {
        toast.error(
          t('localProduct.exportFailed', { defaultValue: 'Export failed: {{status}}', status: res.status }),
        );
        return;
      }
      saveBlob(await res.blob(), fileName);
    } catch (error) {
      toast.error(errorText(error));
    }
  };
}

/** "Clear Plan" over the selected rows, after a danger confirmation. */
export function useClearPlan() {
  const { t } = useTranslation('vezade-material');
  const send = useProductRequest();
  return async ({ selected, reload }: ListContext<Material>) => {
    if (selected.length === 0) {
      toast.error(t('localProduct.batch.selectFirst', 'Select at least one row'));
      return;
    }
    const ok = await confirm({
      kind: 'danger',
      title: t('localProduct.list.confirmBatchClearTitle', '批量清空采购/库存计划?'),
      message: t('localProduct.batch.clearMessage', {
        defaultValue: 'Clear consumable links for {{count}} selected SKUs?',
        count: selected.length,
      }),
      detail: t(
        'localProduct.list.confirmBatchClearDetail',
        '此操作将清空所选 SKU 的采购比例和库存比例计划,不可撤销。',
      ),
      confirmText: t('localProduct.batch.confirm', '确认'),
    });
    if (!ok) return;
    try {
      await send('materialBatchClearCons', { body: selected.map((r) => r.id) });
      toast.success(t('localProduct.batch.cleared', 'Consumable links cleared'));
      await reload();
    } catch (error) {
      toast.error(errorMessage(error));
    }
  };
}

/** The row buttons: purchase page, detail, full editor, quick editor, delete or recover. */
export function useRowActions(openQuick: (row: Material, reload: () => Promise<void>) => void) {
  const { t } = useTranslation('vezade-material');
  const shared = useShared();
  const send = useProductRequest();
  const openTab = useOpenTab();

  const openPurchaseUrl = (row: Material) => {
    const url = webAddress(row.purchaseUrl);
    if (!url) {
      toast.error(
        t('localProduct.invalidUrl', { defaultValue: 'Not a web address: {{url}}', url: row.purchaseUrl }),
      );
      return;
    }
    if (isInHost()) openExternal(url).catch((error: unknown) => toast.error(errorMessage(error)));
    else window.open(url, '_blank', 'noopener,noreferrer');
  };

  const remove = async (row: Material, reload: () => Promise<void>) => {
    const ok = await confirm({
      kind: 'danger',
      title: t('localProduct.confirmDeleteTitle', '删除产品 SKU?'),
      message: t('localProduct.confirmDelete', {
        defaultValue: 'Confirm delete {{code}}? Recoverable',
        code: row.skuCode,
      }),
      detail: t(
        'localProduct.confirmDeleteDetail',
        '产品将被软删除,可在停用列表恢复。如有关联采购/库存/订单,请先确认无引用。',
      ),
      confirmText: t('localProduct.deleteButton', '删除'),
    });
    if (!ok) return;
    try {
      await send('materialDelete', { query: { id: row.id } });
      toast.success(t('localProduct.deleted', 'Deleted'));
      await reload();
    } catch {
      toast.error(t('localProduct.deleteFailed', 'Delete failed'));
    }
  };

  const recover = async (row: Material, reload: () => Promise<void>) => {
    try {
      await send('materialRecover', { query: { id: row.id, sku: row.skuCode } });
      toast.success(t('localProduct.recovered', 'Recovered'));
      await reload();
    } catch {
      toast.error(t('localProduct.recoverFailed', 'Recovery failed'));
    }
  };

  return (r: Material, { reload }: ListContext<Material>) => {
    const deleted = isDeleted(r);
    const detail = t('localProduct.action.detail', 'Product Detail');
    const editProduct = t('localProduct.action.editProduct', 'Edit Product');
    return (
      <>
        {r.purchaseUrl && (
          <Button size="small" type="link" icon={<LinkOutlined />} onClick={() => openPurchaseUrl(r)}>
            {t('localProduct.action.openPurchaseUrl', 'Open purchase URL')}
          </Button>
        )}
        <Button
          size="small"
          type="link"
          disabled={deleted}
          onClick={() => openTab(joinPath('/material/products', r.id), detail)}
        >
          {detail}
        </Button>
        <Button
          size="small"
          type="link"
          disabled={deleted}
          onClick={() => openTab(joinPath('/material/products', r.id, 'edit'), editProduct)}
        >
          {editProduct}
        </Button>
        <Button
          size="small"
          type="link"
          disabled={deleted}
          aria-label={`${shared('actions.edit')} ${r.skuCode}`}
          onClick={() => openQuick(r, reload)}
        >
          {shared('actions.edit')}
        </Button>
        {deleted ? (
          <Button size="small" type="link" icon={<UndoOutlined />} onClick={() => void recover(r, reload)}>
            {t('localProduct.action.recover', 'Recover')}
          </Button>
        ) : (
          <Button
            size="small"
            type="text"
            danger
            icon={<DeleteOutlined />}
            aria-label={`${shared('actions.delete')} ${r.skuCode}`}
            title={shared('actions.delete')}
            onClick={() => void remove(r, reload)}
          />
        )}
      </>
    );
  };
}
