import { useState } from 'react';
import { Button, Tag } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import {
  DocumentLineEditor,
  ListBlock,
  ProductPicker,
  RowIconButton,
  SaveDialog,
  failureParts,
  fillText,
  sendRequest,
  toast,
  useBlocksApi,
  useDeleteRecord,
  withLineKey,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { materialRequest } from '../material-requests';
import { numberOr, orDash, useMaterialText } from './common';

export interface PackageRow {
  id: string;
  skuCode: string;
  skuName?: string;
  boxType?: string;
  perBoxQty?: number;
  childCount?: number;
}

interface PackageDetail {
  material?: { skuCode?: string; skuName?: string };
  boxSpec?: Record<string, number | string | null | undefined>;
  children?: { id?: string; childSkuId: string; childSkuCode?: string; quantity?: number }[];
}

interface ChildLine {
  key?: string;
  childSkuId: string;
  quantity: string;
}

const BOX_FIELDS = ['boxLength', 'boxWidth', 'boxHeight', 'boxWeight'] as const;
const emptyLine = (): ChildLine => ({ childSkuId: '', quantity: '1' });
const asText = (v: unknown) => (v == null ? '' : String(v));

/** The package body: typed numbers only when filled, content lines only when they name a SKU. */
export function packageBody(values: FormValues, lines: readonly ChildLine[]) {
  const body: Record<string, unknown> = { sku: asText(values.sku).trim() };
  for (const key of ['productName', 'boxType'] as const) {
    const v = asText(values[key]).trim();
    if (v) body[key] = v;
  }
  const perBox = numberOr(values.perBoxQty, 1);
  body.perBoxQty = perBox > 0 ? perBox : 1;
  for (const key of BOX_FIELDS) {
    const n = numberOr(values[key], Number.NaN);
    if (Number.isFinite(n)) body[key] = n;
  }
  body.children = lines
    .filter((l) => l.childSkuId)
    .map((l) => ({ childSkuId: l.childSkuId, quantity: numberOr(l.quantity, 1) || 1 }));
  return body;
}

export default function PackagesPage() {
  const text = useMaterialText();
  const api = useBlocksApi();
  const [dialog, setDialog] = useState<{ editing: PackageRow | null; reload: () => Promise<void> } | null>(
    null,
  );
  const [values, setValues] = useState<FormValues>({});
  const [lines, setLines] = useState<ChildLine[]>([]);
  const deleteRecord = useDeleteRecord();

  const openNew = (reload: () => Promise<void>) => {
    setValues({ perBoxQty: '1' });
    setLines([]);
    setDialog({ editing: null, reload });
  };
  const openEdit = async (row: PackageRow, reload: () => Promise<void>) => {
    let detail: PackageDetail;
    try {
      detail = (await sendRequest(api, materialRequest('packageDetail', { id: row.id }))) as PackageDetail;
    } catch (e) {
      toast.error(fillText(text('package.loadFailed', 'load failed: {{status}}'), failureParts(e)));
      return;
    }
    const box = detail.boxSpec ?? {};
    setValues({
      sku: detail.material?.skuCode ?? row.skuCode,
      productName: detail.material?.skuName ?? '',
      boxType: asText(box.boxType),
      perBoxQty: asText(box.perBoxQty ?? 1) || '1',
      ...Object.fromEntries(BOX_FIELDS.map((k) => [k, asText(box[k])])),
    });
    setLines(
      (detail.children ?? []).map((c) =>
        withLineKey<ChildLine>({ childSkuId: c.childSkuId, quantity: asText(c.quantity ?? 1) }),
      ),
    );
    setDialog({ editing: row, reload });
  };

  const save = () => {
    const body = packageBody(values, lines);
    return sendRequest(
      api,
      dialog?.editing
        ? materialRequest('packageUpdate', { id: dialog.editing.id }, body)
        : materialRequest('packageCreate', undefined, body),
    );
  };

  const remove = async (row: PackageRow, reload: () => Promise<void>) => {
    const gone = await deleteRecord(
      {
        title: text('package.confirmDeleteTitle', '删除包装?'),
        message: text('package.confirmDelete', 'Confirm delete {{code}}? Recoverable', { code: row.skuCode }),
      },
      materialRequest('packageDelete', { id: row.id }),
      {
        deleted: text('common.deleted', 'Deleted'),
        deleteFailed: text('common.deleteFailed', 'Delete failed'),
      },
    );
    if (gone) void reload();
  };

  const columns: TableColumn<PackageRow>[] = [
    { key: 'skuCode', label: text('package.col.sku', 'SKU') },
    {
      key: 'skuName',
      label: text('package.col.name', 'Product Name'),
      render: (r) => orDash(r.skuName, '--'),
    },
    {
      key: 'boxType',
      label: text('package.col.boxType', 'Box Type'),
      render: (r) => orDash(r.boxType, '--'),
    },
    {
      key: 'perBoxQty',
      label: text('package.col.perBox', 'Per Box Qty'),
      render: (r) => orDash(r.perBoxQty, '--'),
    },
    {
      key: 'childCount',
      label: text('package.col.children', 'Children'),
      render: (r) => <Tag color="blue">{r.childCount ?? 0}</Tag>,
    },
  ];
  const headerFields: FieldSpec[] = [
    { key: 'sku', label: text('package.form.sku', 'SKU'), required: true, disabled: dialog?.editing != null },
    { key: 'productName', label: text('package.form.name', 'Product Name') },
    { key: 'boxType', label: text('package.form.boxType', 'Box Type') },
    { key: 'perBoxQty', label: text('package.form.perBox', 'Per Box Qty'), kind: 'number' },
    { key: 'boxLength', label: text('package.form.length', 'L (cm)'), kind: 'number' },
    { key: 'boxWidth', label: text('package.form.width', 'W (cm)'), kind: 'number' },
    { key: 'boxHeight', label: text('package.form.height', 'H (cm)'), kind: 'number' },
    { key: 'boxWeight', label: text('package.form.weight', 'Weight (kg)'), kind: 'number' },
  ];

  return (
    <>
      <ListBlock<PackageRow>
        title={text('package.title', 'Package Products')}
        name="material-packages"
        texts={{
          empty: text('package.empty', 'No data'),
          loadFailed: text('common.loadFailed', 'load failed: {{status}} {{body}}'),
        }}
        filters={[{ key: 'search', kind: 'search', placeholder: text('package.search', 'Search SKU...') }]}
        request={(filters, page) =>
          materialRequest('packageList', undefined, { ...page, searchType: 'sku', ...filters })
        }
        paging={{ mode: 'server', pageSize: 20 }}
        columns={columns}
        headerActions={(ctx) => (
          <Button type="primary" icon={<PlusOutlined />} onClick={() => openNew(ctx.reload)}>
            {text('package.create', 'New Package')}
          </Button>
        )}
        rowActions={(row, ctx) => (
          <>
            <RowIconButton kind="edit" onClick={() => void openEdit(row, ctx.reload)} />
            <RowIconButton kind="delete" onClick={() => void remove(row, ctx.reload)} />
          </>
        )}
      />
      <SaveDialog
        open={dialog !== null}
        width={820}
        title={dialog?.editing ? text('package.edit', 'Edit Package') : text('package.create', 'New Package')}
        check={() => (asText(values.sku).trim() ? null : text('package.skuRequired', 'SKU is required'))}
        onSave={save}
        onSaved={() => void dialog?.reload()}
        onClose={() => setDialog(null)}
        saved={text('package.saved', 'Saved successfully')}
        failed={text('package.saveFailed', 'Save failed')}
      >
        <DocumentLineEditor<ChildLine>
          headerFields={headerFields}
          headerValues={values}
          onHeaderChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
          sectionTitle={text('package.children', 'Child Products')}
          addLabel={text('package.addChild', 'Add Component')}
          emptyText={text('package.noChildren', 'No components')}
          columns={[
            {
              key: 'childSkuId',
              label: text('package.childSku', 'Child SKU'),
              render: ({ line, update }) => (
                <ProductPicker
                  label={false}
                  size="small"
                  style={{ minWidth: 280 }}
                  value={line.childSkuId || null}
                  onChange={(id) => update({ childSkuId: id ?? '' })}
                />
              ),
            },
            { key: 'quantity', label: text('package.qty', 'Qty'), kind: 'number', width: 120 },
          ]}
          lines={lines}
          onLinesChange={setLines}
          newLine={emptyLine}
        />
      </SaveDialog>
    </>
  );
}
