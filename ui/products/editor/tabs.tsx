// The editor's six tabs as declarations on the kit: field grids and line tables.
import { Button, Input, Switch } from 'antd';
import { DollarOutlined, ThunderboltOutlined } from '@ant-design/icons';
import {
  BrandPicker,
  CategoryPicker,
  DocumentLineEditor,
  FormGrid,
  ProductPicker,
  SupplierPicker,
  type FieldSpec,
  type FormValues,
  type LineColumn,
} from '../../shell/blocks';
import type { MaterialText } from '../material/common';
import {
  newPurchaseLine,
  setDefault,
  type ComponentLine,
  type Dims,
  type EditorForm,
  type PurchaseLine,
} from './model';

export type SetForm = (change: (form: EditorForm) => EditorForm) => void;

const KINDS = ['single', 'assembly', 'semi_finished', 'package'] as const;

export function basicFields(
  text: MaterialText,
  kindLabel: (k: string) => string,
  generate?: () => void,
): FieldSpec[] {
  return [
    {
      key: 'sku',
      label: text('editor.field.sku', 'SKU'),
      required: true,
      kind: generate ? 'custom' : 'text',
      render: generate
        ? ({ value, onChange, id }) => (
            <div style={{ display: 'flex', gap: 8 }}>
              <Input id={id} value={String(value ?? '')} onChange={(e) => onChange(e.target.value)} />
              <Button
                icon={<ThunderboltOutlined />}
                aria-label={text('editor.generateSku', 'Generate SKU')}
                title={text('editor.generateSku', 'Generate SKU')}
                onClick={generate}
              />
            </div>
          )
        : undefined,
    },
    { key: 'productName', label: text('editor.field.productName', 'Product Name') },
    { key: 'asin', label: text('editor.field.asin', 'ASIN') },
    { key: 'upc', label: text('editor.field.upc', 'UPC') },
    {
      key: 'brand',
      label: text('editor.field.brand', 'Brand'),
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <BrandPicker
          id={id}
          label={false}
          value={null}
          placeholder={String(value ?? '') || undefined}
          onChange={(_, record) => onChange(record ? String(record.brandName ?? '') : value)}
        />
      ),
    },
    { key: 'specification', label: text('editor.field.specification', 'Specification') },
    {
      key: 'materialKind',
      label: text('editor.field.materialKind', 'Material Kind'),
      kind: 'select',
      options: KINDS.map((k) => ({ value: k, label: kindLabel(k) })),
    },
    {
      key: 'categoryId',
      label: text('editor.field.category', 'Category'),
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <CategoryPicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(c) => onChange(c ?? '')}
        />
      ),
    },
    { key: 'pkgQty', label: text('editor.field.pkgQty', 'Pack Qty'), kind: 'number' },
    {
      key: 'assemblyTimeMinutes',
      label: text('editor.field.assemblyTime', 'Assembly Time (min)'),
      kind: 'number',
    },
    { key: 'purchaseUrl', label: text('editor.field.purchaseUrl', 'Purchase URL'), full: true },
    { key: 'remark', label: text('editor.field.remark', 'Remark'), kind: 'textarea', full: true },
    { key: 'isSmallLight', label: text('editor.field.smallLight', 'Small & Light'), kind: 'checkbox' },
  ];
}

function componentColumns(text: MaterialText, skuLabel: string): LineColumn<ComponentLine>[] {
  return [
    {
      key: 'childSkuId',
      label: skuLabel,
      render: ({ line, update, index }) => (
        <ProductPicker
          id={`${skuLabel}-${index}`}
          label={false}
          value={line.childSkuId || null}
          placeholder={line.childSkuCode || undefined}
          onChange={(id, r) => update({ childSkuId: id ?? '', childSkuCode: r ? String(r.sku ?? '') : '' })}
        />
      ),
    },
    {
      key: 'quantity',
      label: text('editor.col.qty', 'Qty'),
      kind: 'number',
      inputMode: 'decimal',
      width: 120,
    },
    {
      key: 'wastePct',
      label: text('editor.col.waste', 'Waste %'),
      kind: 'number',
      inputMode: 'decimal',
      width: 120,
    },
  ];
}

export function ComponentTab({
  text,
  lines,
  onChange,
  which,
}: {
  text: MaterialText;
  lines: ComponentLine[];
  onChange: (lines: ComponentLine[]) => void;
  which: 'assembly' | 'consumables';
}) {
  const assembly = which === 'assembly';
  return (
    <DocumentLineEditor<ComponentLine>
      idPrefix={which}
      title={assembly ? text('editor.assemblyHint', 'Child component list of the assembly') : undefined}
      tableLabel={
        assembly ? text('editor.tab.assembly', 'Assembly') : text('editor.tab.consumables', 'Consumables')
      }
      columns={componentColumns(
        text,
        assembly ? text('editor.col.childSku', 'Child SKU') : text('editor.col.consumable', 'Consumable'),
      )}
      lines={lines}
      onLinesChange={onChange}
      newLine={() => ({ childSkuId: '', quantity: '1', wastePct: '0' })}
      addLabel={
        assembly
          ? text('editor.addComponent', 'Add Component')
          : text('editor.addConsumable', 'Add Consumable')
      }
      emptyText={
        assembly
          ? text('editor.noComponents', 'No components')
          : text('editor.noConsumables', 'No consumables')
      }
      removeLabel={text('editor.remove', 'Remove')}
      lineTestId={`${which}-line`}
    />
  );
}

export function PurchaseTab({
  text,
  lines,
  onChange,
  onTiers,
}: {
  text: MaterialText;
  lines: PurchaseLine[];
  onChange: (lines: PurchaseLine[]) => void;
  onTiers: (line: PurchaseLine) => void;
}) {
  const columns: LineColumn<PurchaseLine>[] = [
    {
      key: 'supplierId',
      label: text('editor.col.supplier', 'Supplier'),
      render: ({ line, update, index }) => (
        <SupplierPicker
          id={`purchase-supplier-${index}`}
          label={false}
          value={line.supplierId || null}
          onChange={(id) => update({ supplierId: id ?? '' })}
        />
      ),
    },
    {
      key: 'unitPrice',
      label: text('editor.col.unitPrice', 'Unit Price'),
      kind: 'number',
      inputMode: 'decimal',
      width: 130,
    },
    { key: 'moq', label: text('editor.col.moq', 'MOQ'), kind: 'number', inputMode: 'numeric', width: 100 },
    {
      key: 'leadTime',
      label: text('editor.col.leadTime', 'Lead Time (d)'),
      kind: 'number',
      inputMode: 'numeric',
      width: 110,
    },
    {
      key: 'isDefault',
      label: text('editor.col.default', 'Default'),
      width: 90,
      render: ({ line }) => (
        <Switch
          size="small"
          aria-label={text('editor.col.default', 'Default')}
          checked={line.isDefault}
          onChange={(on) => onChange(setDefault(lines, line.key as string, on))}
        />
      ),
    },
  ];
  return (
    <DocumentLineEditor<PurchaseLine>
      idPrefix="purchase"
      tableLabel={text('editor.tab.purchase', 'Purchase')}
      columns={columns}
      lines={lines}
      onLinesChange={onChange}
      newLine={() => newPurchaseLine(lines)}
      addLabel={text('editor.addSupplier', 'Add Supplier')}
      emptyText={text('editor.noSuppliers', 'No suppliers')}
      removeLabel={text('editor.remove', 'Remove')}
      lineTestId="purchase-line"
      lineActions={({ line }) => (
        <Button
          size="small"
          icon={<DollarOutlined />}
          aria-label={text('editor.tiers', 'Tiered Price')}
          title={text('editor.tiers', 'Tiered Price')}
          onClick={() => onTiers(line)}
        />
      )}
    />
  );
}

const dimFields = (text: MaterialText, group: string): FieldSpec[] => [
  { key: `${group}.lengthCm`, label: text('editor.dim.length', 'L (cm)'), kind: 'number' },
  { key: `${group}.widthCm`, label: text('editor.dim.width', 'W (cm)'), kind: 'number' },
  { key: `${group}.heightCm`, label: text('editor.dim.height', 'H (cm)'), kind: 'number' },
  { key: `${group}.weightKg`, label: text('editor.dim.weight', 'Weight (kg)'), kind: 'number' },
];

type DimGroup = 'itemDim' | 'packageDim' | 'cartonDim';

export function DimensionsTab({
  text,
  form,
  setForm,
}: {
  text: MaterialText;
  form: EditorForm;
  setForm: SetForm;
}) {
  const groups: { key: DimGroup; title: string; extra?: FieldSpec[] }[] = [
    { key: 'itemDim', title: text('editor.dim.item', 'Item Dimensions') },
    { key: 'packageDim', title: text('editor.dim.package', 'Package Dimensions') },
    {
      key: 'cartonDim',
      title: text('editor.dim.carton', 'Carton Dimensions'),
      extra: [
        { key: 'cartonDim.perCarton', label: text('editor.dim.perCarton', 'Per Carton'), kind: 'number' },
      ],
    },
  ];
  return (
    <>
      {groups.map((g) => {
        const dims = form[g.key] as Dims & Record<string, string>;
        const values: FormValues = Object.fromEntries(
          Object.entries(dims).map(([k, v]) => [`${g.key}.${k}`, v]),
        );
        return (
          <section key={g.key} style={{ marginBottom: 16 }}>
            <h3 style={{ fontSize: 14 }}>{g.title}</h3>
            <FormGrid
              idPrefix={`dims-${g.key}`}
              columns={5}
              fields={[...dimFields(text, g.key), ...(g.extra ?? [])]}
              values={values}
              onChange={(key, value) =>
                setForm((f) => ({ ...f, [g.key]: { ...f[g.key], [key.split('.')[1]]: String(value ?? '') } }))
              }
            />
          </section>
        );
      })}
    </>
  );
}

export function logisticsFields(text: MaterialText): FieldSpec[] {
  return [
    { key: 'cycleDays', label: text('editor.field.cycleDays', 'Stock Cycle (d)'), kind: 'number' },
    { key: 'alertDays', label: text('editor.field.alertDays', 'Alert Days'), kind: 'number' },
    { key: 'customsName', label: text('editor.field.customsName', 'Customs Name') },
    { key: 'hsCode', label: text('editor.field.hsCode', 'HS Code') },
    { key: 'declaredValue', label: text('editor.field.declaredValue', 'Declared Value'), kind: 'number' },
  ];
}
