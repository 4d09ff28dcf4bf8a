import { CrudPage, type FieldSpec, type TableColumn } from '../../shell/blocks';
import {
  ADDRESS_KINDS,
  DefaultChip,
  joinFilled,
  kindColumn,
  kindOptions,
  saveFailedText,
  useWarehouseText,
  warehouseColumn,
  warehouseField,
  warehouseFilter,
} from '../common';
import { operationPath, warehouseRequest, warehouseRequests } from '../requests';

export interface WarehouseAddress {
  id: string;
  warehouseId: string;
  warehouseName?: string;
  addressKind?: string;
  contactName?: string;
  contactPhone?: string;
  countryCode?: string;
  province?: string;
  city?: string;
  district?: string;
  addressLine?: string;
  postalCode?: string;
  isDefault?: boolean;
}

export default function WarehouseAddressesPage() {
  const text = useWarehouseText();

  const columns: TableColumn<WarehouseAddress>[] = [
    warehouseColumn(text('address.col.warehouse', 'Warehouse')),
    kindColumn('addressKind', text('address.col.kind', 'Type'), ADDRESS_KINDS, 140),
    { key: 'contactName', label: text('address.col.contact', 'Contact'), width: 110 },
    { key: 'contactPhone', label: text('address.col.phone', 'Phone'), width: 140 },
    {
      key: 'address',
      label: text('address.col.address', 'Address'),
      width: 300,
      render: (a) => joinFilled([a.countryCode, a.province, a.city, a.district, a.addressLine], ' '),
    },
    { key: 'postalCode', label: text('address.col.postalCode', 'Postal Code'), width: 100 },
    {
      key: 'isDefault',
      label: text('address.col.default', 'Default'),
      width: 90,
      render: (a) => <DefaultChip on={a.isDefault} />,
    },
  ];

  const fields: FieldSpec[] = [
    warehouseField(text('address.form.warehouse', 'Warehouse')),
    {
      key: 'addressKind',
      label: text('address.form.kind', 'Address Type'),
      kind: 'select',
      options: kindOptions(text, ADDRESS_KINDS),
      default: 'ship_from',
    },
    { key: 'contactName', label: text('address.form.contactName', 'Contact Name') },
    { key: 'contactPhone', label: text('address.form.contactPhone', 'Contact Phone') },
    { key: 'countryCode', label: text('address.form.countryCode', 'Country Code') },
    { key: 'province', label: text('address.form.province', 'Province/State') },
    { key: 'city', label: text('address.form.city', 'City') },
    { key: 'district', label: text('address.form.district', 'District') },
    { key: 'postalCode', label: text('address.form.postalCode', 'Postal Code') },
    { key: 'addressLine', label: text('address.form.addressLine', 'Full Address'), full: true },
    {
      key: 'isDefault',
      label: '',
      kind: 'checkbox',
      placeholder: text('address.form.isDefault', 'Set as default address for this type'),
      full: true,
    },
  ];

  return (
    <CrudPage<WarehouseAddress>
      title={text('address.title', 'Warehouse Addresses')}
      texts={{
        create: text('address.create', 'New Address'),
        editTitle: text('address.edit', 'Edit Address'),
        saveFailed: saveFailedText(text),
        empty: text('address.empty', 'No addresses'),
      }}
      list={(filters) => warehouseRequest('addressList', undefined, filters)}
      collection={warehouseRequests.addressCreate.path}
      itemPath={(a) => operationPath(warehouseRequests.addressUpdate, { id: a.id })}
      filters={[warehouseFilter(text('common.filterByWarehouse', 'Filter by warehouse'))]}
      columns={columns}
      fields={fields}
      newValues={(filters) => ({ countryCode: 'CN', warehouseId: filters.warehouseId ?? '' })}
      requiredMessage={() => text('common.selectWarehouse', 'Please select a warehouse')}
      deleteConfirm={() => ({
        title: text('address.confirmDeleteTitle', '删除仓库地址?'),
        message: text('address.confirmDelete', 'Confirm delete this address?'),
      })}
    />
  );
}
