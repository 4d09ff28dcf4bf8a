// Customs declaration data, one record per SKU.
import {
  CrudPage,
  ProductPicker,
  buildBody,
  formatNumber,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { MONO, orDash, useMaterialText } from '../material/common';
import { recordPath, recordRequest, recordRequests } from '../record-requests';

export interface CustomsDeclaration {
  id: string;
  skuId: string;
  hsCode?: string;
  declaredValue?: number | null;
  declaredCurrency?: string;
  declaredNameCn?: string;
  declaredNameEn?: string;
  originCountry?: string;
  netWeightKg?: number | null;
  grossWeightKg?: number | null;
  remark?: string;
}

const pair = (a: unknown, b: unknown) =>
  `${formatNumber(a as number, { missing: '-' })} / ${formatNumber(b as number, { missing: '-' })}`;

export default function CustomsPage() {
  const text = useMaterialText();
  const columns: TableColumn<CustomsDeclaration>[] = [
    {
      key: 'hsCode',
      label: text('customs.col.hsCode', 'HS Code'),
      render: (r) => <span style={MONO}>{orDash(r.hsCode)}</span>,
    },
    {
      key: 'declaredNameCn',
      label: text('customs.col.nameCn', 'Chinese Name'),
      render: (r) => orDash(r.declaredNameCn),
    },
    {
      key: 'declaredNameEn',
      label: text('customs.col.nameEn', 'English Name'),
      render: (r) => orDash(r.declaredNameEn),
    },
    {
      key: 'declaredValue',
      label: text('customs.col.value', 'Declared Value'),
      render: (r) =>
        r.declaredValue == null ? '-' : `${formatNumber(r.declaredValue)} ${r.declaredCurrency ?? ''}`.trim(),
    },
    {
      key: 'originCountry',
      label: text('customs.col.origin', 'Origin Country'),
      render: (r) => orDash(r.originCountry),
    },
    {
      key: 'weights',
      label: text('customs.col.weights', 'Net / Gross Weight (kg)'),
      render: (r) => pair(r.netWeightKg, r.grossWeightKg),
    },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'skuId',
      label: text('customs.form.sku', 'Linked SKU'),
      kind: 'custom',
      required: true,
      lockedOnEdit: true,
      full: true,
      render: ({ value, onChange, id, disabled }) => (
        <ProductPicker
          id={id}
          label={false}
          disabled={disabled}
          value={(value as string) || null}
          onChange={(v) => onChange(v ?? '')}
        />
      ),
    },
    { key: 'hsCode', label: text('customs.form.hsCode', 'HS Code') },
    { key: 'originCountry', label: text('customs.form.origin', 'Origin Country (3-letter code)') },
    { key: 'declaredNameCn', label: text('customs.form.nameCn', 'Chinese Name') },
    { key: 'declaredNameEn', label: text('customs.form.nameEn', 'English Name') },
    { key: 'declaredValue', label: text('customs.form.value', 'Declared Value'), kind: 'number' },
    { key: 'declaredCurrency', label: text('customs.form.currency', 'Declared Currency'), default: 'USD' },
    { key: 'netWeightKg', label: text('customs.form.net', 'Net Weight (kg)'), kind: 'number' },
    { key: 'grossWeightKg', label: text('customs.form.gross', 'Gross Weight (kg)'), kind: 'number' },
    { key: 'remark', label: text('customs.form.remark', 'Remark'), full: true },
  ];
  const bodyFields = fields.filter((f) => f.key !== 'skuId' && f.key !== 'declaredCurrency');
  return (
    <CrudPage<CustomsDeclaration>
      title={text('customs.title', 'Customs Declaration')}
      idPrefix="customs"
      texts={{
        create: text('customs.create', 'New Declaration'),
        newTitle: text('customs.create', 'New Declaration'),
        editTitle: text('customs.edit', 'Edit Declaration'),
        created: text('customs.created', 'Created successfully'),
        updated: text('customs.updated', 'Updated successfully'),
        saveFailed: text('customs.saveFailed', 'Save failed: {{status}} {{body}}'),
        loadFailed: text('customs.loadFailed', 'Load failed: {{status}}'),
        deleteFailed: text('customs.deleteFailed', 'Delete failed: {{status}}'),
        empty: text('customs.empty', 'No customs declarations'),
      }}
      list={recordRequest('customsList')}
      paging={{ mode: 'client', pageSize: 20 }}
      collection={recordRequests.customsCreate.path}
      itemPath={(r) => recordPath('customsUpdate', { id: r.id })}
      columns={columns}
      fields={fields}
      toForm={(r): FormValues => ({
        ...r,
        declaredValue: r.declaredValue == null ? '' : String(r.declaredValue),
        netWeightKg: r.netWeightKg == null ? '' : String(r.netWeightKg),
        grossWeightKg: r.grossWeightKg == null ? '' : String(r.grossWeightKg),
      })}
      // The SKU is fixed once created: only a new declaration names it.
      toBody={(values, editing) => ({
        ...buildBody(bodyFields, values, { trim: true, clearedAsNull: editing !== null }),
        declaredCurrency: String(values.declaredCurrency ?? '').trim() || 'USD',
        ...(editing ? {} : { skuId: values.skuId }),
      })}
      requiredMessage={() => text('customs.skuRequired', 'Please select a SKU')}
      deleteConfirm={() => ({
        title: text('customs.confirmDeleteTitle', '删除报关品?'),
        message: text('customs.confirmDelete', 'Confirm delete this customs declaration?'),
      })}
    />
  );
}
