import { CrudPage, type FieldSpec, type FormValues, type TableColumn } from '../../shell/blocks';
import { activeColumn, saveFailedText, useWarehouseText } from '../common';
import { operationPath, warehouseRequest, warehouseRequests } from '../requests';
import { typeBody } from './typeBody';

export interface WarehouseType {
  id: string;
  typeCode: string;
  typeName: string;
  description?: string;
  sortOrder?: number;
  isActive?: boolean;
}

export default function WarehouseTypesPage() {
  const text = useWarehouseText();

  const columns: TableColumn<WarehouseType>[] = [
    { key: 'typeCode', label: text('warehouseType.col.code', 'Code'), width: 140 },
    { key: 'typeName', label: text('warehouseType.col.name', 'Name'), width: 180 },
    { key: 'description', label: text('warehouseType.col.description', 'Description'), width: 260 },
    { key: 'sortOrder', label: text('warehouseType.col.sortOrder', 'Sort Order'), width: 100 },
    activeColumn(text('warehouseType.col.status', 'Status')),
  ];

  const fields: FieldSpec[] = [
    {
      key: 'typeCode',
      label: text('warehouseType.form.code', 'Type Code'),
      required: true,
      lockedOnEdit: true,
    },
    { key: 'typeName', label: text('warehouseType.form.name', 'Type Name'), required: true },
    {
      key: 'description',
      label: text('warehouseType.form.description', 'Description'),
      kind: 'textarea',
      full: true,
    },
    {
      key: 'sortOrder',
      label: text('warehouseType.form.sortOrder', 'Sort Order'),
      kind: 'number',
      default: '0',
    },
  ];

  return (
    <CrudPage<WarehouseType>
      title={text('warehouseType.title', 'Warehouse Types')}
      texts={{
        create: text('warehouseType.create', 'New Type'),
        editTitle: text('warehouseType.edit', 'Edit Type'),
        saveFailed: saveFailedText(text),
        empty: text('warehouseType.empty', 'No warehouse types'),
      }}
      list={warehouseRequest('typeList')}
      collection={warehouseRequests.typeCreate.path}
      itemPath={(r) => operationPath(warehouseRequests.typeUpdate, { id: r.id })}
      columns={columns}
      fields={fields}
      toForm={(r): FormValues => ({
        typeCode: r.typeCode,
        typeName: r.typeName,
        description: r.description,
        sortOrder: r.sortOrder == null ? '0' : String(r.sortOrder),
      })}
      toBody={(values) => typeBody(values)}
      requiredMessage={() => text('warehouseType.required', 'Code and name are required')}
      deleteConfirm={(r) => ({
        title: text('warehouseType.confirmDeleteTitle', '删除仓库类型?'),
        message: text('warehouseType.confirmDelete', 'Confirm delete type {{name}}?', { name: r.typeName }),
      })}
    />
  );
}
