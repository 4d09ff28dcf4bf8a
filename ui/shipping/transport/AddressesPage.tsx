// "/ship/addresses": the enterprise's sender and receiver addresses.
import { Button, Tag, Tooltip } from 'antd';
import { StarOutlined } from '@ant-design/icons';
import { failureText, useInvalidateList } from '../../shell/api';
import { sendRequest, toast, useBlocksApi, type TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { ADDRESS_KINDS, KindTag, dash, kindOptions } from './kinds';
import type { RegisterField } from './mapping';
import { TransportRegister } from './TransportRegister';

export interface ShipAddress {
  id: string;
  kind?: string;
  contactName?: string;
  company?: string;
  phone?: string;
  countryCode?: string;
  province?: string;
  city?: string;
  postalCode?: string;
  addressLine1?: string;
  addressLine2?: string;
  isDefault?: boolean;
}

const LIST = 'transport-addresses';

/** The address on one line: the filled parts joined by single spaces. */
export function addressLine(a: ShipAddress): string {
  return [a.countryCode, a.province, a.city, a.addressLine1, a.addressLine2, a.postalCode]
    .map((p) => (p ?? '').trim())
    .filter(Boolean)
    .join(' ');
}

function DefaultCell({ address }: { address: ShipAddress }) {
  const text = useShipText();
  const api = useBlocksApi();
  const invalidate = useInvalidateList();
  if (address.isDefault) return <Tag color="success">{text('shipAddress.default', 'Default')}</Tag>;
  const setDefault = async () => {
    try {
      await sendRequest(api, shipRequest('addressUpdate', { id: address.id }, { isDefault: true }));
      toast.success(text('shipAddress.setDefaultDone', 'Set as default'));
      await invalidate(LIST);
    } catch (e) {
      toast.error(failureText(text('shipAddress.setDefaultFailed', 'Failed to set'), e));
    }
  };
  const label = text('shipAddress.setDefault', 'Set as default');
  return (
    <Tooltip title={label}>
      <Button
        size="small"
        type="text"
        aria-label={label}
        icon={<StarOutlined />}
        onClick={() => void setDefault()}
      />
    </Tooltip>
  );
}

export default function AddressesPage() {
  const text = useShipText();
  const columns: TableColumn<ShipAddress>[] = [
    {
      key: 'kind',
      label: text('shipAddress.col.kind', 'Type'),
      render: (r) => <KindTag text={text} list={ADDRESS_KINDS} value={r.kind} />,
    },
    { key: 'contactName', label: text('shipAddress.col.contact', 'Contact') },
    { key: 'company', label: text('shipAddress.col.company', 'Company'), render: (r) => dash(r.company) },
    { key: 'phone', label: text('shipAddress.col.phone', 'Phone'), render: (r) => dash(r.phone) },
    {
      key: 'address',
      label: text('shipAddress.col.address', 'Address'),
      width: 320,
      render: (r) => (
        <div
          title={addressLine(r)}
          style={{ overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}
        >
          {addressLine(r) || '-'}
        </div>
      ),
    },
    {
      key: 'isDefault',
      label: text('shipAddress.col.default', 'Default'),
      render: (r) => <DefaultCell address={r} />,
    },
  ];
  const fields: RegisterField[] = [
    {
      key: 'kind',
      label: text('shipAddress.form.kind', 'Address Type'),
      kind: 'select',
      options: kindOptions(text, ADDRESS_KINDS),
      default: 'sender',
    },
    { key: 'contactName', label: text('shipAddress.form.contact', 'Contact'), required: true },
    { key: 'company', label: text('shipAddress.form.company', 'Company') },
    { key: 'phone', label: text('shipAddress.form.phone', 'Phone') },
    { key: 'email', label: text('shipAddress.form.email', 'Email') },
    { key: 'countryCode', label: text('shipAddress.form.country', 'Country Code'), default: 'CN' },
    { key: 'province', label: text('shipAddress.form.province', 'Province/State') },
    { key: 'city', label: text('shipAddress.form.city', 'City') },
    { key: 'postalCode', label: text('shipAddress.form.postalCode', 'Postal Code') },
    {
      key: 'addressLine1',
      label: text('shipAddress.form.line1', 'Address Line 1'),
      required: true,
      full: true,
    },
    { key: 'addressLine2', label: text('shipAddress.form.line2', 'Address Line 2'), full: true },
    {
      key: 'isDefault',
      label: '',
      kind: 'checkbox',
      placeholder: text('shipAddress.form.default', 'Set as default address'),
    },
  ];
  return (
    <TransportRegister<ShipAddress>
      title={text('shipAddress.title', 'Shipping Addresses')}
      name={LIST}
      idPrefix="address"
      texts={{
        create: text('shipAddress.create', 'New Address'),
        newTitle: text('shipAddress.newTitle', 'New Address'),
        editTitle: text('shipAddress.editTitle', 'Edit Address'),
        empty: text('shipAddress.empty', 'No addresses'),
      }}
      list={(filters) => shipRequest('addressList', undefined, filters)}
      paging={{ mode: 'none' }}
      collection={shipRequests.addressCreate.path}
      filters={[
        {
          key: 'kind',
          kind: 'select',
          placeholder: text('shipAddress.kindFilter', 'Address Type'),
          options: kindOptions(text, ADDRESS_KINDS),
          width: 200,
        },
      ]}
      columns={columns}
      fields={fields}
      requiredMessage={(f) =>
        f.key === 'contactName'
          ? text('shipAddress.contactRequired', 'Contact is required')
          : text('shipAddress.addressRequired', 'Address is required')
      }
      deleteConfirm={(r) => ({
        title: text('shipAddress.confirmDeleteTitle', '删除地址?'),
        message: text('shipAddress.confirmDelete', 'Confirm delete address "{{name}}"?', {
          name: r.contactName,
        }),
      })}
    />
  );
}
