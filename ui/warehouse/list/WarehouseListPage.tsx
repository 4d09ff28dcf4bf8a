import { Button } from 'antd';
import { StarFilled, StarOutlined } from '@ant-design/icons';
import {
  CrudPage,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
  type TableColumn,
} from '../../shell/blocks';
import {
  DefaultChip,
  WAREHOUSE_KINDS,
  activeColumn,
  joinFilled,
  kindColumn,
  kindOptions,
  saveFailedText,
  useWarehouseText,
} from '../common';
import { operationPath, warehouseRequest, warehouseRequests } from '../requests';

export interface Warehouse {
  id: string;
  warehouseCode?: string;
  name: string;
  warehouseType?: string;
  countryCode?: string;
  province?: string;
  city?: string;
  contactName?: string;
  contactPhone?: string;
  address?: string;
  isDefault?: boolean;
  isActive?: boolean;
  remark?: string;
}

export default function WarehouseListPage() {
  const text = useWarehouseText();
  const api = useBlocksApi();

  const setDefault = async (w: Warehouse, reload: () => Promise<void>) => {
    try {
      await sendRequest(api, warehouseRequest('warehouseSetDefault', { id: w.id }, {}));
      toast.success(text('warehouse.setDefaultSuccess', 'Set as default warehouse'));
      void reload();
    } catch {
      toast.error(text('warehouse.setDefaultFailed', 'Failed to set default'));
    }
  };

  const columns: TableColumn<Warehouse>[] = [
    { key: 'warehouseCode', label: text('warehouse.col.code', 'Code'), width: 110 },
    { key: 'name', label: text('warehouse.col.name', 'Name'), width: 200 },
    kindColumn('warehouseType', text('warehouse.col.type', 'Type'), WAREHOUSE_KINDS, 120),
    {
      key: 'countryCity',
      label: text('warehouse.col.countryCity', 'Country/City'),
      render: (w) => joinFilled([w.countryCode, w.city], ' / '),
    },
    { key: 'contactName', label: text('warehouse.col.contact', 'Contact'), width: 120 },
    {
      key: 'isDefault',
      label: text('warehouse.col.default', 'Default'),
      width: 90,
      render: (w) => <DefaultChip on={w.isDefault} />,
    },
    activeColumn(text('warehouse.col.status', 'Status')),
  ];

  const fields: FieldSpec[] = [
    { key: 'warehouseCode', label: text('warehouse.form.code', 'Warehouse Code') },
    { key: 'name', label: text('warehouse.form.name', 'Warehouse Name'), required: true },
    {
      key: 'warehouseType',
      label: text('warehouse.form.type', 'Warehouse Type'),
      kind: 'select',
      options: kindOptions(text, WAREHOUSE_KINDS),
      default: 'local',
    },
    { key: 'countryCode', label: text('warehouse.form.countryCode', 'Country Code') },
    { key: 'province', label: text('warehouse.form.province', 'Province/State') },
    { key: 'city', label: text('warehouse.form.city', 'City') },
    { key: 'contactName', label: text('warehouse.form.contactName', 'Contact Name') },
    { key: 'contactPhone', label: text('warehouse.form.contactPhone', 'Contact Phone') },
    { key: 'address', label: text('warehouse.form.address', 'Full Address'), full: true },
    { key: 'remark', label: text('warehouse.form.remark', 'Remark'), kind: 'textarea', full: true },
    {
      key: 'isDefault',
      label: '',
      kind: 'checkbox',
      placeholder: text('warehouse.form.isDefault', 'Set as default warehouse'),
      full: true,
    },
  ];

  return (
    <CrudPage<Warehouse>
      title={text('warehouse.title', 'Warehouse Management')}
      texts={{
        create: text('warehouse.create', 'New Warehouse'),
        editTitle: text('warehouse.edit', 'Edit Warehouse'),
        search: text('common.search', 'Search'),
        saveFailed: saveFailedText(text),
        empty: text('warehouse.empty', 'No warehouses'),
      }}
      list={(filters, page) => warehouseRequest('warehouseList', undefined, { ...filters, ...page })}
      paging={{ mode: 'server', pageSize: 20 }}
      collection={warehouseRequests.warehouseCreate.path}
      itemPath={(w) => operationPath(warehouseRequests.warehouseUpdate, { id: w.id })}
      filters={[
        {
          key: 'search',
          kind: 'search',
          placeholder: text('warehouse.searchPlaceholder', 'Search warehouse name / code'),
        },
        {
          key: 'warehouseType',
          kind: 'select',
          live: false,
          label: text('warehouse.form.type', 'Warehouse Type'),
          options: kindOptions(text, WAREHOUSE_KINDS),
        },
      ]}
      columns={columns}
      fields={fields}
      newValues={() => ({ countryCode: 'CN' })}
      requiredMessage={() => text('warehouse.nameRequired', 'Warehouse name is required')}
      rowActions={(w, { reload }) => (
        <Button
          size="small"
          type="text"
          icon={w.isDefault ? <StarFilled style={{ color: '#faad14' }} /> : <StarOutlined />}
          title={text('warehouse.setDefault', 'Set as default')}
          aria-label={text('warehouse.setDefault', 'Set as default')}
          disabled={Boolean(w.isDefault)}
          onClick={() => void setDefault(w, reload)}
        />
      )}
      deleteConfirm={(w) => ({
        title: text('warehouse.confirmDeleteTitle', '删除仓库?'),
        message: text('warehouse.confirmDelete', 'Confirm delete warehouse {{name}}?', { name: w.name }),
        detail: text(
          'warehouse.confirmDeleteDetail',
          '删除前请确认仓库无库位 / 库存 / 单据引用,否则可能影响业务。',
        ),
      })}
    />
  );
}
