import { CrudPage, type FieldSpec, type TableColumn } from '../../shell/blocks';
import {
  SHELF_KINDS,
  activeColumn,
  kindColumn,
  kindOptions,
  saveFailedText,
  useWarehouseText,
  warehouseColumn,
  warehouseField,
  warehouseFilter,
} from '../common';
import { operationPath, warehouseRequest, warehouseRequests } from '../requests';

export interface Shelf {
  id: string;
  warehouseId: string;
  warehouseName?: string;
  shelfCode: string;
  shelfName?: string;
  shelfKind?: string;
  zone?: string;
  capacity?: number;
  remark?: string;
  isActive?: boolean;
}

export default function ShelvesPage() {
  const text = useWarehouseText();

  const columns: TableColumn<Shelf>[] = [
    { key: 'shelfCode', label: text('shelf.col.code', 'Shelf Code'), width: 120 },
    { key: 'shelfName', label: text('shelf.col.name', 'Name'), width: 160 },
    warehouseColumn(text('shelf.col.warehouse', 'Warehouse')),
    kindColumn('shelfKind', text('shelf.col.kind', 'Type'), SHELF_KINDS, 110),
    { key: 'zone', label: text('shelf.col.zone', 'Zone'), width: 100 },
    { key: 'capacity', label: text('shelf.col.capacity', 'Capacity'), width: 90 },
    activeColumn(text('shelf.col.status', 'Status')),
  ];

  const fields: FieldSpec[] = [
    warehouseField(text('shelf.form.warehouse', 'Warehouse')),
    { key: 'shelfCode', label: text('shelf.form.code', 'Shelf Code'), required: true },
    { key: 'shelfName', label: text('shelf.form.name', 'Shelf Name') },
    {
      key: 'shelfKind',
      label: text('shelf.form.kind', 'Shelf Type'),
      kind: 'select',
      options: kindOptions(text, SHELF_KINDS),
      default: 'storage',
    },
    { key: 'zone', label: text('shelf.form.zone', 'Zone') },
    { key: 'capacity', label: text('shelf.form.capacity', 'Capacity'), kind: 'number' },
    { key: 'remark', label: text('shelf.form.remark', 'Remark'), kind: 'textarea', full: true },
  ];

  return (
    <CrudPage<Shelf>
      title={text('shelf.title', 'Shelf Management')}
      texts={{
        create: text('shelf.create', 'New Shelf'),
        editTitle: text('shelf.edit', 'Edit Shelf'),
        saveFailed: saveFailedText(text),
        empty: text('shelf.empty', 'No shelves'),
      }}
      list={(filters) => warehouseRequest('shelfList', undefined, filters)}
      collection={warehouseRequests.shelfCreate.path}
      itemPath={(s) => operationPath(warehouseRequests.shelfUpdate, { id: s.id })}
      filters={[warehouseFilter(text('common.filterByWarehouse', 'Filter by warehouse'))]}
      columns={columns}
      fields={fields}
      newValues={(filters) => ({ warehouseId: filters.warehouseId ?? '' })}
      // Checked in field order: the warehouse first, then the code.
      requiredMessage={(field) =>
        field.key === 'warehouseId'
          ? text('common.selectWarehouse', 'Please select a warehouse')
          : text('shelf.codeRequired', 'Shelf code is required')
      }
      deleteConfirm={(s) => ({
        title: text('shelf.confirmDeleteTitle', '删除库位?'),
        message: text('shelf.confirmDelete', 'Confirm delete shelf {{code}}?', { code: s.shelfCode }),
      })}
    />
  );
}
