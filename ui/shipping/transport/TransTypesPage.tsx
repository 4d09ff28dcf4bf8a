// "/transportation/types": the transport type dictionary.
import { joinPath } from '../../shell/api';
import type { TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { ActiveToggle } from './ActiveToggle';
import { dash } from './kinds';
import type { RegisterField } from './mapping';
import { TransportRegister } from './TransportRegister';

interface TransType {
  id: string;
  typeCode: string;
  typeName: string;
  description?: string;
  sortOrder?: number;
  isActive?: boolean;
}

const LIST = 'transport-types';

export default function TransTypesPage() {
  const text = useShipText();
  const collection = shipRequests.transTypeCreate.path;
  const columns: TableColumn<TransType>[] = [
    { key: 'typeCode', label: text('transType.col.code', 'Code') },
    { key: 'typeName', label: text('transType.col.name', 'Name') },
    {
      key: 'description',
      label: text('transType.col.description', 'Description'),
      render: (r) => dash(r.description),
    },
    {
      key: 'sortOrder',
      label: text('transType.col.sortOrder', 'Sort Order'),
      render: (r) => r.sortOrder ?? 0,
    },
    {
      key: 'isActive',
      label: text('transType.col.status', 'Status'),
      render: (r) => <ActiveToggle active={r.isActive} path={joinPath(collection, r.id)} listName={LIST} />,
    },
  ];
  const fields: RegisterField[] = [
    { key: 'typeCode', label: text('transType.form.code', 'Type Code'), required: true, lockedOnEdit: true },
    { key: 'typeName', label: text('transType.form.name', 'Type Name'), required: true },
    { key: 'description', label: text('transType.form.description', 'Description') },
    { key: 'sortOrder', label: text('transType.form.sortOrder', 'Sort Order'), kind: 'number', default: '0' },
  ];
  return (
    <TransportRegister<TransType>
      title={text('transType.title', 'Transport Type Dictionary')}
      name={LIST}
      idPrefix="transtype"
      texts={{
        create: text('transType.create', 'New Type'),
        newTitle: text('transType.newTitle', 'New Transport Type'),
        editTitle: text('transType.editTitle', 'Edit Transport Type'),
        empty: text('transType.empty', 'No transport types'),
      }}
      list={shipRequest('transTypeList', undefined, { includeInactive: 'true' })}
      paging={{ mode: 'none' }}
      collection={collection}
      columns={columns}
      fields={fields}
      requiredMessage={() => text('transType.required', 'Code and name are required')}
      deleteConfirm={(r) => ({
        title: text('transType.confirmDeleteTitle', '删除物流类型?'),
        message: text('transType.confirmDelete', 'Confirm delete transport type {{name}}?', {
          name: r.typeName,
        }),
      })}
    />
  );
}
