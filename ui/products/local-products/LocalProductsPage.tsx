// "/material/local-products": the product list with filters, pop-overs, tags, batch actions, import
// and export.
import { useCallback, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { readList } from '../../shell/api';
import { ListBlock, type ListContext } from '../../shell/blocks';
import { useOpenTab } from '../../shell/nav';
import { productRequest } from '../requests';
import { useClearPlan, useProductDownload, useRowActions } from './actions';
import { BatchConsumablesDialog, BatchPriceDialog } from './BulkDialogs';
import { useProductColumns } from './columns';
import { INITIAL_FILTERS, listFiltersOf, useProductFilters } from './filters';
import { ImportDialog } from './ImportDialog';
import { QuickEditor } from './QuickEditor';
import { listBody, narrowPage, PAGE_SIZE } from './rules';
import { TagDialog, useRowTags, useTagCatalogue } from './tags';
import type { Material } from './types';

const ROW_MARK: Record<string, CSSProperties> = {
  single: { boxShadow: 'inset 3px 0 0 #bfbfbf' },
  assembly: { boxShadow: 'inset 3px 0 0 #1677ff', background: 'rgba(22, 119, 255, 0.04)' },
  semi_finished: { boxShadow: 'inset 3px 0 0 #faad14', background: 'rgba(250, 173, 20, 0.06)' },
};

type Reload = () => Promise<void>;
type Dialog =
  | { kind: 'quick'; row: Material | null; reload: Reload }
  | { kind: 'tags'; row: Material }
  | { kind: 'price' | 'consumables'; selected: Material[]; reload: Reload }
  | { kind: 'import'; reload: Reload }
  | null;

export default function LocalProductsPage() {
  const { t } = useTranslation('vezade-material');
  const openTab = useOpenTab();
  const download = useProductDownload();
  const clearPlan = useClearPlan();
  const [dialog, setDialog] = useState<Dialog>(null);
  const close = () => setDialog(null);

  // The tags of the rows shown are asked after each load.
  const [shown, setShown] = useState<{ skus: string[]; load: number }>({ skus: [], load: 0 });
  const onRows = useCallback(
    (rows: readonly Material[]) => setShown((s) => ({ skus: rows.map((r) => r.skuCode), load: s.load + 1 })),
    [],
  );
  const tagCatalogue = useTagCatalogue();
  const rowTags = useRowTags(shown.skus, shown.load);

  const columns = useProductColumns({
    tagsOf: rowTags.tagsOf,
    tagDict: tagCatalogue.dict,
    onEditTags: (row) => setDialog({ kind: 'tags', row }),
  });
  const rowActions = useRowActions((row, reload) => setDialog({ kind: 'quick', row, reload }));
  const filters = useProductFilters();
  const downloadTemplate = () => download('materialImportTemplate', 'material-import-template.xlsx');
  const batch = (kind: 'price' | 'consumables') => (ctx: ListContext<Material>) =>
    setDialog({ kind, selected: ctx.selected, reload: ctx.reload });

  return (
    <>
      <ListBlock<Material>
        testId="product"
        title={t('localProduct.title', 'Local Products')}
        name="material/list"
        request={(applied, page) =>
          productRequest('materialList', { body: listBody(listFiltersOf(applied), page.page) })
        }
        read={(answer, applied) => {
          const rows = readList<Material>(answer);
          const total = Number((answer as { total?: unknown } | null)?.total ?? rows.length);
          return narrowPage(rows, total, listFiltersOf(applied));
        }}
        paging={{ mode: 'server', pageSize: PAGE_SIZE, pager: 'simple' }}
        rowKey={(r) => r.id}
        rowStyle={(r) => ROW_MARK[r.materialKind]}
        filters={filters}
        initialFilters={INITIAL_FILTERS}
        resettable
        columns={columns}
        rowActions={rowActions}
        onRows={onRows}
        texts={{
          refresh: t('localProduct.refresh', 'Refresh'),
          search: t('localProduct.search', 'Search'),
          reset: t('localProduct.reset', 'Reset'),
          total: t('localProduct.total', { defaultValue: '{{count}} total', count: '{{total}}' }),
          prev: t('localProduct.prev', 'Previous'),
          next: t('localProduct.next', 'Next'),
          loadFailed: t('localProduct.loadFailed', {
            defaultValue: 'load failed: {{status}}',
            status: '{{status}} {{body}}',
          }),
        }}
        menus={{
          create: [
            {
              key: 'product',
              label: t('localProduct.newProduct', 'New Product'),
              run: () => openTab('/material/products/new', t('localProduct.newProduct', 'New Product')),
            },
            {
              key: 'sku',
              label: t('localProduct.newSku', 'New SKU'),
              run: ({ reload }) => setDialog({ kind: 'quick', row: null, reload }),
            },
          ],
          importLabel: t('localProduct.import.menu', 'Import Data'),
          import: {
            key: 'import',
            label: t('localProduct.import.title', 'Import Products'),
            run: ({ reload }) => setDialog({ kind: 'import', reload }),
          },
          template: {
            key: 'template',
            label: t('localProduct.import.downloadTemplate', 'Download Template'),
            run: downloadTemplate,
          },
          exportLabel: t('localProduct.export.menu', 'Export Data'),
          export: [
            {
              key: 'products',
              label: t('localProduct.export.products', 'Export Products'),
              run: () => download('materialExport', 'material-list.xlsx'),
            },
            {
              key: 'records',
              label: t('localProduct.export.records', 'Export Data'),
              run: () => download('materialExportRecords', 'material-records.xlsx', { downtype: 'material' }),
            },
          ],
        }}
        bulkMenu={{
          label: t('localProduct.batch.menu', 'Batch Actions'),
          items: [
            {
              key: 'price',
              label: t('localProduct.batch.price', 'Purchase Cost Config'),
              run: batch('price'),
            },
            {
              key: 'consumables',
              label: t('localProduct.batch.consumables', 'Consumable Config'),
              run: batch('consumables'),
            },
            {
              key: 'clear',
              label: t('localProduct.batch.clear', 'Clear Plan'),
              danger: true,
              run: clearPlan,
            },
          ],
        }}
      />
      {dialog?.kind === 'quick' && (
        <QuickEditor row={dialog.row} onClose={close} onSaved={() => void dialog.reload()} />
      )}
      {dialog?.kind === 'tags' && (
        <TagDialog
          row={dialog.row}
          tree={tagCatalogue.tree}
          current={rowTags.tagsOf(dialog.row.skuCode)}
          onClose={close}
          onSaved={(ids) => rowTags.saved(dialog.row.skuCode, ids)}
        />
      )}
      {dialog?.kind === 'price' && (
        <BatchPriceDialog selected={dialog.selected} onClose={close} onDone={() => void dialog.reload()} />
      )}
      {dialog?.kind === 'consumables' && (
        <BatchConsumablesDialog
          selected={dialog.selected}
          onClose={close}
          onDone={() => void dialog.reload()}
        />
      )}
      {dialog?.kind === 'import' && (
        <ImportDialog
          onClose={close}
          onImported={() => void dialog.reload()}
          onDownloadTemplate={() => void downloadTemplate()}
        />
      )}
    </>
  );
}
