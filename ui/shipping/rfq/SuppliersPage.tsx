// "/shipv2/suppliers": the RFQ suppliers with their quote-portal access token and password.
import { Input, Tag } from 'antd';
import { CrudPage, buildBody, type FieldSpec, type TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { loadFailedText } from './cells';
import { rfqRequest, rfqRequests } from './requests';

interface RfqSupplier {
  id: string;
  name: string;
  contact?: string;
  mobile?: string;
  address?: string;
  token?: string;
  disabled?: boolean;
}

export default function RfqSuppliersPage() {
  const text = useShipText();

  const columns: TableColumn<RfqSupplier>[] = [
    { key: 'name', label: text('rfqSupplier.col.name', 'Supplier Name') },
    { key: 'contact', label: text('rfqSupplier.col.contact', 'Contact') },
    { key: 'mobile', label: text('rfqSupplier.col.mobile', 'Phone') },
    {
      key: 'token',
      label: text('rfqSupplier.col.token', 'Access Token'),
      render: (s) => (s.token ? <code>{`${s.token.slice(0, 8)}…`}</code> : '-'),
    },
    {
      key: 'disabled',
      label: text('rfqSupplier.col.status', 'Status'),
      render: (s) =>
        s.disabled ? (
          <Tag>{text('rfqSupplier.disabled', 'Disabled')}</Tag>
        ) : (
          <Tag color="success">{text('rfqSupplier.active', 'Active')}</Tag>
        ),
    },
  ];
  const fields: FieldSpec[] = [
    { key: 'name', label: text('rfqSupplier.form.name', 'Supplier Name'), required: true, full: true },
    { key: 'contact', label: text('rfqSupplier.form.contact', 'Contact') },
    { key: 'mobile', label: text('rfqSupplier.form.mobile', 'Phone') },
    { key: 'address', label: text('rfqSupplier.form.address', 'Address'), full: true },
    {
      key: 'password',
      label: text('rfqSupplier.form.password', 'Login Password'),
      kind: 'custom',
      full: true,
      hint: text('rfqSupplier.form.passwordHint', 'Suppliers access the quote portal with token + password'),
      render: ({ value, onChange, id }) => (
        <Input.Password
          id={id}
          autoComplete="new-password"
          value={(value as string) ?? ''}
          onChange={(e) => onChange(e.target.value)}
        />
      ),
    },
  ];

  return (
    <CrudPage<RfqSupplier>
      title={text('rfqSupplier.title', 'RFQ Suppliers')}
      name="rfq-suppliers"
      list={(filters) => rfqRequest('supplierList', undefined, filters)}
      collection={rfqRequests.supplierCreate.path}
      filters={[
        {
          key: 'search',
          kind: 'search',
          placeholder: text('rfqSupplier.searchPlaceholder', 'Search by supplier name / contact'),
        },
      ]}
      columns={columns}
      fields={fields}
      idPrefix="rfq-supplier"
      // The password starts empty; left empty it is not sent and stays as it is.
      toForm={(s) => ({ name: s.name, contact: s.contact, mobile: s.mobile, address: s.address })}
      toBody={(values, editing) => {
        const body = buildBody(fields, values, { trim: true, clearedAsNull: editing !== null });
        if (!body.password) delete body.password;
        return body;
      }}
      requiredMessage={(f) => f.label}
      deleteConfirm={(s) => ({
        title: text('rfqSupplier.confirmDeleteTitle', '删除 RFQ 供应商?'),
        message: text('rfqSupplier.confirmDelete', 'Delete supplier {{name}}?', { name: s.name }),
      })}
      texts={{
        create: text('rfqSupplier.create', 'New Supplier'),
        newTitle: text('rfqSupplier.newTitle', 'New RFQ Supplier'),
        editTitle: text('rfqSupplier.editTitle', 'Edit RFQ Supplier'),
        submitCreate: text('rfqCommon.save', 'Save'),
        submitUpdate: text('rfqCommon.save', 'Save'),
        saveFailed: `${text('rfqCommon.saveFailed', 'Save failed')}: {{status}}`,
        empty: text('rfqSupplier.empty', 'No RFQ suppliers yet'),
        refresh: text('rfqCommon.refresh', 'Refresh'),
        search: text('rfqCommon.search', 'Search'),
        loadFailed: loadFailedText(text),
      }}
    />
  );
}
