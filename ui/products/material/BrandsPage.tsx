import { CrudPage, buildBody, type FieldSpec, type FormValues, type TableColumn } from '../../shell/blocks';
import { materialItemPath, materialRequest, materialRequests } from '../material-requests';
import { numberOr, orDash, useMaterialText } from './common';

export interface Brand {
  id: string;
  brandCode?: string;
  brandName: string;
  description?: string;
  remark?: string;
  sortOrder?: number;
}

export default function BrandsPage() {
  const text = useMaterialText();
  const columns: TableColumn<Brand>[] = [
    { key: 'brandCode', label: text('brand.col.code', 'Brand Code'), render: (r) => orDash(r.brandCode) },
    { key: 'brandName', label: text('brand.col.name', 'Brand Name') },
    {
      key: 'description',
      label: text('brand.col.description', 'Description'),
      render: (r) => orDash(r.description),
    },
    { key: 'sortOrder', label: text('brand.col.sortOrder', 'Sort Order'), width: 110 },
  ];
  const fields: FieldSpec[] = [
    { key: 'brandCode', label: text('brand.form.code', 'Brand Code') },
    { key: 'brandName', label: text('brand.form.name', 'Brand Name'), required: true },
    {
      key: 'description',
      label: text('brand.form.description', 'Description'),
      kind: 'textarea',
      full: true,
    },
    { key: 'remark', label: text('brand.form.remark', 'Remark'), full: true },
    { key: 'sortOrder', label: text('brand.form.sortOrder', 'Sort Order'), kind: 'number', default: '0' },
  ];
  return (
    <CrudPage<Brand>
      title={text('brand.title', 'Brand Management')}
      texts={{
        create: text('brand.create', 'New Brand'),
        newTitle: text('brand.create', 'New Brand'),
        editTitle: text('brand.edit', 'Edit Brand'),
        created: text('common.created', 'Created successfully'),
        updated: text('common.updated', 'Updated successfully'),
        deleted: text('common.deleted', 'Deleted'),
        deleteFailed: text('common.deleteFailed', 'Delete failed'),
        saveFailed: text('common.saveFailed', 'Save failed: {{status}} {{body}}'),
        loadFailed: text('common.loadFailed', 'load failed: {{status}} {{body}}'),
        empty: text('brand.empty', 'No brands'),
      }}
      list={materialRequest('brandList')}
      collection={materialRequests.brandCreate.path}
      itemPath={(r) => materialItemPath('brandItem', r.id)}
      columns={columns}
      fields={fields}
      toForm={(r): FormValues => ({ ...r, sortOrder: String(r.sortOrder ?? 0) })}
      toBody={(values, editing) => ({
        ...buildBody(fields, values, { trim: true, clearedAsNull: editing !== null }),
        sortOrder: numberOr(values.sortOrder, 0),
      })}
      requiredMessage={() => text('brand.nameRequired', 'Brand name is required')}
      deleteConfirm={(r) => ({
        title: text('brand.confirmDeleteTitle', '删除品牌?'),
        message: text('brand.confirmDelete', 'Confirm delete brand {{name}}?', { name: r.brandName }),
      })}
    />
  );
}
