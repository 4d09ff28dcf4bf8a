// "/material/local-products": the product list with filters, pop-overs, tags, bulk actions, import
// and export.
import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { Alert, Button, Dropdown, Flex, Input, Popover, Radio, Select, Space, Tag, Typography } from 'antd';
import {
  CopyOutlined,
  DeleteOutlined,
  DownOutlined,
  EditOutlined,
  LinkOutlined,
  PlusOutlined,
  ReloadOutlined,
  UndoOutlined,
} from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { apiClient, errorMessage, joinPath, saveBlob } from '../../shell/api';
import {
  DataTable,
  PageHeader,
  RequestFailure,
  confirm,
  errorText,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
  type TableColumn,
} from '../../shell/blocks';
import { isInHost, openExternal } from '../../shell/host';
import { useOpenTab } from '../../shell/nav';
import { productPath, productRequest, productRequests, type ProductOperation } from '../requests';
import { BatchConsumablesDialog, BatchPriceDialog } from './BulkDialogs';
import { ImportDialog } from './ImportDialog';
import { QuickEditor } from './QuickEditor';
import { useKindLabel } from './kinds';
import { DimensionsPopover, InventoryPopover, StepPricePopover, SupplierPopover } from './popovers';
import {
  EMPTY_FILTERS,
  isDeleted,
  listBody,
  narrowPage,
  pageCount,
  tagIdsOf,
  webAddress,
  type ListFilters,
  type ProductType,
  type SearchType,
} from './rules';
import { TagChip, TagDialog, type TagInfo } from './tags';
import { MATERIAL_KINDS, type Material, type TagNode } from './types';

interface Query {
  filters: ListFilters;
  page: number;
  /** Bumped to load again with unchanged filters. */
  nonce: number;
}

const ROW_MARK: Record<string, CSSProperties> = {
  single: { boxShadow: 'inset 3px 0 0 #bfbfbf' },
  assembly: { boxShadow: 'inset 3px 0 0 #1677ff', background: 'rgba(22, 119, 255, 0.04)' },
  semi_finished: { boxShadow: 'inset 3px 0 0 #faad14', background: 'rgba(250, 173, 20, 0.06)' },
};

function flattenTags(nodes: TagNode[], out = new Map<string, TagInfo>()): Map<string, TagInfo> {
  for (const n of nodes) {
    out.set(n.id, { id: n.id, tagName: n.tagName, tagColor: n.tagColor });
    if (n.children) flattenTags(n.children, out);
  }
  return out;
}

type Dialog =
  | { kind: 'quick'; row: Material | null }
  | { kind: 'tags'; row: Material }
  | { kind: 'price' }
  | { kind: 'consumables' }
  | { kind: 'import' }
  | null;

export default function LocalProductsPage() {
  const { t } = useTranslation('vezade-material');
  const shared = useShared();
  const api = useBlocksApi();
  const openTab = useOpenTab();
  const kindLabel = useKindLabel();

  const [draft, setDraft] = useState<ListFilters>(EMPTY_FILTERS);
  const [query, setQuery] = useState<Query>({ filters: EMPTY_FILTERS, page: 1, nonce: 0 });
  const [rows, setRows] = useState<Material[]>([]);
  const [total, setTotal] = useState(0);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [selectedKeys, setSelectedKeys] = useState<string[]>([]);
  const [rowTags, setRowTags] = useState<Record<string, string[]>>({});
  const [tagDict, setTagDict] = useState<Map<string, TagInfo>>(new Map());
  const [tagTree, setTagTree] = useState<TagNode[]>([]);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const loadSeq = useRef(0);

  const load = useCallback(
    async ({ filters, page }: Query) => {
      const seq = ++loadSeq.current;
      setLoading(true);
      try {
        const answer = (await sendRequest(
          api,
          productRequest('materialList', { body: listBody(filters, page) }),
        )) as {
          rows?: Material[];
          total?: number;
        } | null;
        if (seq !== loadSeq.current) return;
        const received = Array.isArray(answer?.rows) ? answer.rows : [];
        const narrowed = narrowPage(received, Number(answer?.total ?? received.length), filters);
        setRows(narrowed.rows);
        setTotal(narrowed.total);
        setSelectedKeys([]);
        setLoadError(null);
        if (narrowed.rows.length === 0) return;
        const skus = narrowed.rows.map((r) => r.skuCode);
        try {
          const links = await apiClient<unknown>(productPath('materialTagIds'), {
            method: productRequests.materialTagIds.method,
            body: skus,
          });
          if (seq !== loadSeq.current) return;
          setRowTags(Object.fromEntries(skus.map((sku) => [sku, tagIdsOf(links, sku)])));
        } catch (error) {
          if (seq !== loadSeq.current) return;
          setRowTags({});
          toast.error(errorMessage(error));
        }
      } catch (error) {
        if (seq !== loadSeq.current) return;
        // The last good rows stay on screen under the bar.
        setLoadError(
          error instanceof RequestFailure
            ? t('localProduct.loadFailed', { defaultValue: 'load failed: {{status}}', status: error.status })
            : errorText(error),
        );
      } finally {
        if (seq === loadSeq.current) setLoading(false);
      }
    },
    [api, t],
  );

  useEffect(() => {
    void load(query);
  }, [load, query]);

  useEffect(() => {
    const get = <T,>(op: ProductOperation) =>
      apiClient<T>(productPath(op), { method: productRequests[op].method });
    get<TagInfo[]>('materialTagDict').then(
      (dict) =>
        setTagDict(
          (old) => new Map([...(Array.isArray(dict) ? dict.map((d) => [d.id, d] as const) : []), ...old]),
        ),
      (error: unknown) => toast.error(errorMessage(error)),
    );
    get<TagNode[]>('materialTagTree').then(
      (tree) => {
        const nodes = Array.isArray(tree) ? tree : [];
        setTagTree(nodes);
        setTagDict((old) => new Map([...old, ...flattenTags(nodes)]));
      },
      (error: unknown) => toast.error(errorMessage(error)),
    );
  }, []);

  const reload = useCallback(() => setQuery((q) => ({ ...q, nonce: q.nonce + 1 })), []);
  const search = (filters: ListFilters = draft) =>
    setQuery((q) => ({ filters, page: 1, nonce: q.nonce + 1 }));
  const reset = () => {
    setDraft(EMPTY_FILTERS);
    search(EMPTY_FILTERS);
  };
  const setDraftField = <K extends keyof ListFilters>(key: K, value: ListFilters[K]) =>
    setDraft((d) => ({ ...d, [key]: value }));

  const selected = useMemo(() => rows.filter((r) => selectedKeys.includes(r.id)), [rows, selectedKeys]);
  const pages = pageCount(total);

  const download = async (op: ProductOperation, fileName: string, body?: unknown) => {
    try {
      const res = await api.request(productPath(op), {
        method: productRequests[op].method,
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
  const downloadTemplate = () => void download('materialImportTemplate', 'material-import-template.xlsx');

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

  const copySku = async (code: string) => {
    try {
      await navigator.clipboard.writeText(code);
      toast.success(t('localProduct.copied', 'Copied'));
    } catch (error) {
      toast.error(errorText(error));
    }
  };

  const remove = async (row: Material) => {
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
      await sendRequest(api, productRequest('materialDelete', { query: { id: row.id } }));
      toast.success(t('localProduct.deleted', 'Deleted'));
      reload();
    } catch {
      toast.error(t('localProduct.deleteFailed', 'Delete failed'));
    }
  };

  const recover = async (row: Material) => {
    try {
      await sendRequest(api, productRequest('materialRecover', { query: { id: row.id, sku: row.skuCode } }));
      toast.success(t('localProduct.recovered', 'Recovered'));
      reload();
    } catch {
      toast.error(t('localProduct.recoverFailed', 'Recovery failed'));
    }
  };

  const clearPlan = async () => {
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
      await apiClient(productPath('materialBatchClearCons'), {
        method: productRequests.materialBatchClearCons.method,
        body: selected.map((r) => r.id),
      });
      toast.success(t('localProduct.batch.cleared', 'Consumable links cleared'));
      reload();
    } catch (error) {
      toast.error(errorMessage(error));
    }
  };

  const runBulk = (key: string) => {
    if (selected.length === 0) {
      toast.error(t('localProduct.batch.selectFirst', 'Select at least one row'));
      return;
    }
    if (key === 'price') setDialog({ kind: 'price' });
    else if (key === 'consumables') setDialog({ kind: 'consumables' });
    else void clearPlan();
  };

  const columns: TableColumn<Material>[] = [
    {
      key: 'sku',
      label: t('localProduct.col.sku', 'SKU'),
      render: (r) => (
        <div>
          <div>{r.skuName || '-'}</div>
          <Flex align="center" gap={2}>
            <Typography.Text code>{r.skuCode}</Typography.Text>
            <Button
              type="text"
              size="small"
              icon={<CopyOutlined />}
              aria-label={t('localProduct.copySku', 'Copy SKU')}
              title={t('localProduct.copySku', 'Copy SKU')}
              onClick={() => void copySku(r.skuCode)}
            />
          </Flex>
        </div>
      ),
    },
    {
      key: 'createdAt',
      label: t('localProduct.col.effectiveDate', 'Effective Date'),
      render: (r) => (
        <div>
          <div>{r.createdAt ? r.createdAt.slice(0, 10) : '-'}</div>
          {r.upc && (
            <Typography.Text type="secondary" style={{ fontSize: 12 }}>
              {t('localProduct.barcode', { defaultValue: 'Barcode: {{upc}}', upc: r.upc })}
            </Typography.Text>
          )}
        </div>
      ),
    },
    {
      key: 'brand',
      label: t('localProduct.col.category', 'Category'),
      render: (r) => (
        <div>
          <div>{r.brand || '-'}</div>
          {r.specification && (
            <Typography.Text type="secondary" style={{ fontSize: 12 }}>
              {t('localProduct.spec', { defaultValue: 'Spec: {{spec}}', spec: r.specification })}
            </Typography.Text>
          )}
        </div>
      ),
    },
    {
      key: 'weight',
      label: t('localProduct.col.weight', 'Weight (kg)'),
      render: (r) => <DimensionsPopover row={r} />,
    },
    {
      key: 'costPrice',
      label: t('localProduct.col.purchaseCost', 'Purchase Cost'),
      render: (r) => <StepPricePopover row={r} />,
    },
    {
      key: 'supplier',
      label: t('localProduct.col.supplier', 'Supplier'),
      render: (r) => <SupplierPopover row={r} />,
    },
    {
      key: 'stock',
      label: t('localProduct.col.stock', 'Available Stock'),
      render: (r) => <InventoryPopover row={r} />,
    },
    {
      key: 'materialKind',
      label: t('localProduct.col.type', 'Type'),
      render: (r) => <Tag>{kindLabel(r.materialKind)}</Tag>,
    },
    {
      key: 'tags',
      label: t('localProduct.col.tags', 'Tags'),
      render: (r) => {
        const ids = rowTags[r.skuCode] ?? [];
        return (
          <Flex wrap align="center" gap={2}>
            {ids.length === 0
              ? '-'
              : ids.map((id) => <TagChip key={id} tag={tagDict.get(id) ?? { id, tagName: id }} />)}
            {!isDeleted(r) && (
              <Button
                type="text"
                size="small"
                icon={<EditOutlined />}
                title={t('localProduct.tags.edit', 'Edit')}
                aria-label={t('localProduct.tags.editFor', {
                  defaultValue: 'Edit tags of {{code}}',
                  code: r.skuCode,
                })}
                onClick={() => setDialog({ kind: 'tags', row: r })}
              />
            )}
          </Flex>
        );
      },
    },
    {
      key: 'status',
      label: t('localProduct.col.status', 'Status'),
      render: (r) =>
        isDeleted(r) ? (
          <Tag color="red">{t('localProduct.status.deleted', 'Deleted')}</Tag>
        ) : (
          <Tag color="green">{t('localProduct.status.active', 'Active')}</Tag>
        ),
    },
    {
      key: '__actions',
      label: shared('actions.operation'),
      render: (r) => {
        const deleted = isDeleted(r);
        const go = (path: string, title: string) => openTab(path, title);
        return (
          <Flex wrap gap={2}>
            {r.purchaseUrl && (
              <Button size="small" type="link" icon={<LinkOutlined />} onClick={() => openPurchaseUrl(r)}>
                {t('localProduct.action.openPurchaseUrl', 'Open purchase URL')}
              </Button>
            )}
            <Button
              size="small"
              type="link"
              disabled={deleted}
              onClick={() =>
                go(joinPath('/material/products', r.id), t('localProduct.action.detail', 'Product Detail'))
              }
            >
              {t('localProduct.action.detail', 'Product Detail')}
            </Button>
            <Button
              size="small"
              type="link"
              disabled={deleted}
              onClick={() =>
                go(
                  joinPath('/material/products', r.id, 'edit'),
                  t('localProduct.action.editProduct', 'Edit Product'),
                )
              }
            >
              {t('localProduct.action.editProduct', 'Edit Product')}
            </Button>
            <Button
              size="small"
              type="link"
              disabled={deleted}
              aria-label={`${shared('actions.edit')} ${r.skuCode}`}
              onClick={() => setDialog({ kind: 'quick', row: r })}
            >
              {shared('actions.edit')}
            </Button>
            {deleted ? (
              <Button size="small" type="link" icon={<UndoOutlined />} onClick={() => void recover(r)}>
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
                onClick={() => void remove(r)}
              />
            )}
          </Flex>
        );
      },
    },
  ];

  const searchPlaceholder = t('localProduct.searchPlaceholder', 'Search SKU / name / seller SKU');
  const kindOptions = MATERIAL_KINDS.map((k) => ({ value: k, label: kindLabel(k) }));
  const productTypes: ProductType[] = ['all', 'single', 'assembly', 'semi_finished'];
  const productTypeLabel: Record<ProductType, string> = {
    all: t('localProduct.productType.all', 'All Products'),
    single: t('localProduct.productType.single', 'Single Products'),
    assembly: t('localProduct.productType.assembly', 'Assembly Products'),
    semi_finished: t('localProduct.productType.semi_finished', 'To-Assemble Products'),
  };

  const advanced = (
    <div style={{ width: 380 }}>
      <div style={{ marginBottom: 10 }}>
        <div style={{ marginBottom: 4 }}>{t('localProduct.advanced.type', 'Type')}</div>
        <Radio.Group
          value={draft.productType}
          onChange={(e) => setDraftField('productType', e.target.value as ProductType)}
          options={productTypes.map((v) => ({ value: v, label: productTypeLabel[v] }))}
        />
      </div>
      <div style={{ marginBottom: 10 }}>
        <div style={{ marginBottom: 4 }}>{t('localProduct.advanced.status', 'Product Status')}</div>
        <Radio.Group
          value={draft.status}
          onChange={(e) => {
            const status = e.target.value as ListFilters['status'];
            setDraftField('status', status);
            // The status applies at once; the other filters wait for "Search" or "Confirm".
            setQuery((q) => ({ filters: { ...q.filters, status }, page: 1, nonce: q.nonce + 1 }));
          }}
          options={[
            { value: '0', label: t('localProduct.advanced.enabled', 'Enabled') },
            { value: '1', label: t('localProduct.advanced.disabled', 'Disabled') },
          ]}
        />
      </div>
      <div style={{ marginBottom: 10 }}>
        <div style={{ marginBottom: 4 }}>{t('localProduct.advanced.localSkus', 'Local SKUs')}</div>
        <Input.TextArea
          aria-label={t('localProduct.advanced.localSkus', 'Local SKUs')}
          autoSize={{ minRows: 3, maxRows: 6 }}
          placeholder={t(
            'localProduct.advanced.localSkusPlaceholder',
            'Enter local SKUs separated by commas',
          )}
          value={draft.localSkus}
          onChange={(e) => setDraftField('localSkus', e.target.value)}
        />
      </div>
      <Flex justify="flex-end">
        <Button
          type="primary"
          onClick={() => {
            setAdvancedOpen(false);
            search();
          }}
        >
          {t('localProduct.advanced.confirm', 'Confirm')}
        </Button>
      </Flex>
    </div>
  );

  return (
    <div>
      <PageHeader
        title={t('localProduct.title', 'Local Products')}
        actions={
          <>
            <Button icon={<ReloadOutlined />} onClick={reload}>
              {t('localProduct.refresh', 'Refresh')}
            </Button>
            <Button
              icon={<PlusOutlined />}
              onClick={() => openTab('/material/products/new', t('localProduct.newProduct', 'New Product'))}
            >
              {t('localProduct.newProduct', 'New Product')}
            </Button>
            <Button
              type="primary"
              icon={<PlusOutlined />}
              onClick={() => setDialog({ kind: 'quick', row: null })}
            >
              {t('localProduct.newSku', 'New SKU')}
            </Button>
          </>
        }
      />
      <Flex wrap gap={8} align="center" style={{ marginBottom: 12 }}>
        <Space.Compact>
          <Select<SearchType>
            aria-label={t('localProduct.searchType.label', 'Search type')}
            style={{ width: 130 }}
            value={draft.searchType}
            onChange={(v) => setDraftField('searchType', v)}
            options={[
              { value: 'sku', label: t('localProduct.searchType.sku', 'SKU') },
              { value: 'name', label: t('localProduct.searchType.name', 'Product Name') },
              { value: 'supplier', label: t('localProduct.searchType.supplier', 'Supplier') },
              { value: 'remark', label: t('localProduct.searchType.remark', 'Remark') },
            ]}
          />
          <Input
            allowClear
            aria-label={searchPlaceholder}
            placeholder={searchPlaceholder}
            style={{ width: 260 }}
            value={draft.search}
            onChange={(e) => setDraftField('search', e.target.value)}
            onPressEnter={() => search()}
          />
        </Space.Compact>
        <Input
          allowClear
          aria-label={t('localProduct.brand', 'Brand')}
          placeholder={t('localProduct.brand', 'Brand')}
          style={{ width: 160 }}
          value={draft.brand}
          onChange={(e) => setDraftField('brand', e.target.value)}
          onPressEnter={() => search()}
        />
        <Select<string>
          allowClear
          aria-label={t('localProduct.materialType', 'Material Type')}
          placeholder={t('localProduct.materialType', 'Material Type')}
          style={{ width: 160 }}
          value={draft.kind || undefined}
          onChange={(v) => setDraftField('kind', v ?? '')}
          options={kindOptions}
        />
        <Popover
          trigger="click"
          open={advancedOpen}
          onOpenChange={setAdvancedOpen}
          content={advanced}
          placement="bottom"
        >
          <Button>{t('localProduct.advancedFilter', 'Advanced Filter')}</Button>
        </Popover>
        <Button type="primary" onClick={() => search()}>
          {t('localProduct.search', 'Search')}
        </Button>
        <Button onClick={reset}>{t('localProduct.reset', 'Reset')}</Button>
      </Flex>
      <Flex wrap gap={8} align="center" style={{ marginBottom: 12 }}>
        <Dropdown
          disabled={selected.length === 0}
          menu={{
            items: [
              { key: 'price', label: t('localProduct.batch.price', 'Purchase Cost Config') },
              { key: 'consumables', label: t('localProduct.batch.consumables', 'Consumable Config') },
              { key: 'clear', label: t('localProduct.batch.clear', 'Clear Plan'), danger: true },
            ],
            onClick: ({ key }) => runBulk(key),
          }}
        >
          <Button disabled={selected.length === 0}>
            {t('localProduct.batch.menu', 'Batch Actions')} <DownOutlined />
          </Button>
        </Dropdown>
        <Typography.Text type="secondary">
          {t('localProduct.selected', { defaultValue: '{{count}} selected', count: selected.length })}
        </Typography.Text>
        <Dropdown
          menu={{
            items: [
              { key: 'import', label: t('localProduct.import.title', 'Import Products') },
              { key: 'template', label: t('localProduct.import.downloadTemplate', 'Download Template') },
            ],
            onClick: ({ key }) => (key === 'import' ? setDialog({ kind: 'import' }) : downloadTemplate()),
          }}
        >
          <Button>
            {t('localProduct.import.menu', 'Import Data')} <DownOutlined />
          </Button>
        </Dropdown>
        <Dropdown
          menu={{
            items: [
              { key: 'products', label: t('localProduct.export.products', 'Export Products') },
              { key: 'records', label: t('localProduct.export.records', 'Export Data') },
            ],
            onClick: ({ key }) =>
              key === 'products'
                ? void download('materialExport', 'material-list.xlsx')
                : void download('materialExportRecords', 'material-records.xlsx', { downtype: 'material' }),
          }}
        >
          <Button>
            {t('localProduct.export.menu', 'Export Data')} <DownOutlined />
          </Button>
        </Dropdown>
      </Flex>
      {loadError && <Alert type="error" showIcon title={loadError} style={{ marginBottom: 12 }} />}
      <DataTable<Material>
        rows={rows}
        columns={columns}
        rowKey={(r) => r.id}
        loading={loading}
        empty={shared('messages.noData')}
        selection={{ keys: selectedKeys, onChange: (keys) => setSelectedKeys(keys) }}
        rowStyle={(r) => ROW_MARK[r.materialKind]}
      />
      <Flex justify="flex-end" align="center" gap={12} style={{ marginTop: 12 }}>
        <Typography.Text type="secondary">
          {t('localProduct.total', { defaultValue: '{{count}} total', count: total })}
        </Typography.Text>
        <Button
          disabled={query.page <= 1}
          onClick={() => setQuery((q) => ({ ...q, page: Math.max(1, q.page - 1) }))}
        >
          {t('localProduct.prev', 'Previous')}
        </Button>
        <span data-testid="product-page">
          {query.page} / {pages}
        </span>
        <Button
          disabled={query.page >= pages}
          onClick={() => setQuery((q) => ({ ...q, page: Math.min(pages, q.page + 1) }))}
        >
          {t('localProduct.next', 'Next')}
        </Button>
      </Flex>
      {dialog?.kind === 'quick' && (
        <QuickEditor row={dialog.row} onClose={() => setDialog(null)} onSaved={reload} />
      )}
      {dialog?.kind === 'tags' && (
        <TagDialog
          row={dialog.row}
          tree={tagTree}
          current={rowTags[dialog.row.skuCode] ?? []}
          onClose={() => setDialog(null)}
          onSaved={(ids) => setRowTags((old) => ({ ...old, [dialog.row.skuCode]: ids }))}
        />
      )}
      {dialog?.kind === 'price' && (
        <BatchPriceDialog selected={selected} onClose={() => setDialog(null)} onDone={reload} />
      )}
      {dialog?.kind === 'consumables' && (
        <BatchConsumablesDialog selected={selected} onClose={() => setDialog(null)} onDone={reload} />
      )}
      {dialog?.kind === 'import' && (
        <ImportDialog
          onClose={() => setDialog(null)}
          onImported={reload}
          onDownloadTemplate={downloadTemplate}
        />
      )}
    </div>
  );
}
