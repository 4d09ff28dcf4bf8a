// "/carriers": the carrier register that the shipment forms' carrier picker lists.
import { Input, Tag } from 'antd';
import { CrudPage, listItems, type FieldSpec, type TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { CARRIER_TYPES, dash, kindLabel, kindOptions } from './kinds';

export interface Carrier {
  id: string;
  carrierCode: string;
  carrierName: string;
  carrierType?: string;
  contactName?: string;
  contactPhone?: string;
  hasApiKey?: boolean;
  isActive?: boolean;
}

/** The carriers whose name or code holds the search text, ignoring case. */
export function searchCarriers(rows: Carrier[], search: unknown): Carrier[] {
  const needle = String(search ?? '')
    .trim()
    .toLowerCase();
  if (!needle) return rows;
  return rows.filter(
    (c) =>
      (c.carrierName ?? '').toLowerCase().includes(needle) ||
      (c.carrierCode ?? '').toLowerCase().includes(needle),
  );
}

export default function CarriersPage() {
  const text = useShipText();
  const columns: TableColumn<Carrier>[] = [
    { key: 'carrierCode', label: text('carriers.col.code', 'Code') },
    { key: 'carrierName', label: text('carriers.col.name', 'Name') },
    {
      key: 'carrierType',
      label: text('carriers.col.type', 'Type'),
      render: (r) => (r.carrierType ? <Tag>{kindLabel(text, CARRIER_TYPES, r.carrierType)}</Tag> : '-'),
    },
    {
      key: 'contactName',
      label: text('carriers.col.contact', 'Contact'),
      render: (r) => dash(r.contactName),
    },
    { key: 'contactPhone', label: text('carriers.col.phone', 'Phone'), render: (r) => dash(r.contactPhone) },
    {
      key: 'hasApiKey',
      label: text('carriers.col.api', 'API'),
      render: (r) =>
        r.hasApiKey ? (
          <Tag color="success">{text('carriers.apiSet', 'Configured')}</Tag>
        ) : (
          text('carriers.apiNotSet', 'Not set')
        ),
    },
    {
      key: 'isActive',
      label: text('carriers.col.active', 'Active'),
      render: (r) =>
        r.isActive ? <Tag color="success">{text('carriers.yes', 'Yes')}</Tag> : text('carriers.no', 'No'),
    },
  ];
  const fields: FieldSpec[] = [
    { key: 'carrierCode', label: text('carriers.form.code', 'Code (e.g. DHL/UPS)'), required: true },
    { key: 'carrierName', label: text('carriers.form.name', 'Name'), required: true },
    {
      key: 'carrierType',
      label: text('carriers.form.type', 'Type'),
      kind: 'select',
      options: kindOptions(text, CARRIER_TYPES),
    },
    { key: 'apiEndpoint', label: text('carriers.form.apiEndpoint', 'API endpoint') },
    {
      key: 'apiKey',
      label: text('carriers.form.apiKey', 'API key (auto-encrypted)'),
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <Input.Password
          id={id}
          autoComplete="new-password"
          value={(value as string) ?? ''}
          onChange={(e) => onChange(e.target.value)}
        />
      ),
    },
    { key: 'accountNo', label: text('carriers.form.accountNo', 'Account No.') },
    { key: 'contactName', label: text('carriers.form.contact', 'Contact') },
    { key: 'contactPhone', label: text('carriers.form.phone', 'Phone') },
    { key: 'contactEmail', label: text('carriers.form.email', 'Email') },
    { key: 'notes', label: text('carriers.form.notes', 'Notes'), kind: 'textarea', full: true },
  ];
  return (
    <CrudPage<Carrier>
      title={text('carriers.title', 'Carriers / Logistics')}
      name="carriers"
      idPrefix="carrier"
      texts={{
        create: text('carriers.create', 'New Carrier'),
        newTitle: text('carriers.newTitle', 'New Carrier'),
        empty: text('carriers.empty', 'No carriers'),
      }}
      list={shipRequest('carrierList')}
      read={(answer, filters) => searchCarriers(listItems<Carrier>(answer), filters.search)}
      paging={{ mode: 'none' }}
      collection={shipRequests.carrierCreate.path}
      filters={[
        { key: 'search', kind: 'search', placeholder: text('carriers.search', 'Search name / code') },
      ]}
      columns={columns}
      fields={fields}
      canEdit={false}
      requiredMessage={(f) => text('carriers.required', '{{field}} is required', { field: f.label })}
    />
  );
}
