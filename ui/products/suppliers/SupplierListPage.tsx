// "/suppliers": the supplier register, held under the shared supplier cache key.
import { Input, Space, Tag, Typography } from 'antd';
import { useTranslation } from 'react-i18next';
import { readList } from '../../shell/api';
import { CrudPage, StatusChip, type FieldSpec, type TableColumn } from '../../shell/blocks';
import { productRequest, productRequests } from '../requests';
import { SUPPLIER_LIST, type Supplier } from '../supplier-requests';
import {
  filterSuppliers,
  formFromSupplier,
  SUPPLIER_TONES,
  SUPPLIER_TYPES,
  supplierBody,
  supplierProblem,
  type SupplierForm,
} from './model';

export default function SupplierListPage() {
  const { t } = useTranslation('vezade-purchase');
  const typeLabel = (v: string) => t(`suppliers.type.${v}`, v);
  const typeOptions = SUPPLIER_TYPES.map((v) => ({ value: v, label: typeLabel(v) }));

  const columns: TableColumn<Supplier>[] = [
    {
      key: 'shortName',
      label: t('suppliers.col.name', 'Name'),
      render: (s) => (
        <Space size={4}>
          <strong>{s.shortName || '-'}</strong>
          {s.isPreferred && <Tag color="warning">{t('suppliers.preferred', 'Preferred')}</Tag>}
        </Space>
      ),
    },
    { key: 'fullName', label: t('suppliers.col.fullName', 'Full Name') },
    {
      key: 'supplierCode',
      label: t('suppliers.col.code', 'Code'),
      render: (s) => (s.supplierCode ? <Typography.Text code>{s.supplierCode}</Typography.Text> : '-'),
    },
    {
      key: 'supplierType',
      label: t('suppliers.col.type', 'Type'),
      render: (s) => <StatusChip status={s.supplierType} tones={SUPPLIER_TONES} label={typeLabel} />,
    },
    { key: 'rating', label: t('suppliers.col.rating', 'Rating'), width: 80 },
    { key: 'contactName', label: t('suppliers.col.contact', 'Contact') },
    {
      key: 'contactInfo',
      label: t('suppliers.col.contactInfo', 'Contact Info'),
      value: (s) => [s.contactPhone, s.contactEmail].filter(Boolean).join(' '),
      render: (s) =>
        s.contactPhone || s.contactEmail ? (
          <div>
            <div>{s.contactPhone || '-'}</div>
            {s.contactEmail && <Typography.Text type="secondary">{s.contactEmail}</Typography.Text>}
          </div>
        ) : (
          '-'
        ),
    },
    { key: 'countryCode', label: t('suppliers.col.country', 'Country'), width: 80 },
    {
      key: 'status',
      label: t('suppliers.col.status', 'Status'),
      width: 90,
      render: (s) => (
        <StatusChip
          status={s.status}
          tones={{ active: 'success' }}
          label={() => t('suppliers.status.active', 'Active')}
        />
      ),
    },
  ];

  const text = (key: keyof SupplierForm, label: string, extra: Partial<FieldSpec> = {}): FieldSpec => ({
    key,
    label,
    ...extra,
  });
  const fields: FieldSpec[] = [
    text('shortName', t('suppliers.form.shortName', 'Short Name *')),
    text('fullName', t('suppliers.form.fullName', 'Full Name')),
    text('supplierCode', t('suppliers.form.code', 'Supplier Code')),
    text('supplierType', t('suppliers.form.type', 'Type'), { kind: 'select', options: typeOptions }),
    text('contactName', t('suppliers.form.contact', 'Contact')),
    text('contactPhone', t('suppliers.form.phone', 'Phone')),
    text('contactEmail', t('suppliers.form.email', 'Email'), {
      kind: 'custom',
      render: ({ value, onChange, id }) => (
        <Input id={id} type="email" value={String(value ?? '')} onChange={(e) => onChange(e.target.value)} />
      ),
    }),
    text('countryCode', t('suppliers.form.country', 'Country Code')),
    text('paymentTerms', t('suppliers.form.paymentTerms', 'Payment Terms')),
    text('currencyCode', t('suppliers.form.currency', 'Currency')),
    text('leadTimeDays', t('suppliers.form.leadTime', 'Lead time (days)'), { kind: 'number' }),
    text('rating', t('suppliers.form.rating', 'Rating (0-5)'), { kind: 'number' }),
    text('shopLink', t('suppliers.form.shopLink', 'Shop link'), { full: true, placeholder: 'https://...' }),
    text('address', t('suppliers.form.address', 'Address'), { full: true }),
    text('remark', t('suppliers.form.remark', 'Remark'), { full: true }),
    text('isPreferred', '', {
      kind: 'checkbox',
      full: true,
      placeholder: t('suppliers.form.preferred', 'Mark as preferred'),
    }),
  ];

  const problems = {
    shortName: t('suppliers.toast.shortNameRequired', 'Short name required'),
    rating: t('suppliers.toast.ratingRange', 'Rating must be between 0 and 5'),
    leadTime: t('suppliers.toast.leadTimeRange', 'Lead time cannot be negative'),
  };

  return (
    <CrudPage<Supplier>
      title={t('suppliers.title', 'Suppliers')}
      name={SUPPLIER_LIST}
      idPrefix="supplier"
      list={productRequest('supplierList')}
      read={(answer, filters) =>
        filterSuppliers(readList<Supplier>(answer), String(filters.type ?? ''), String(filters.search ?? ''))
      }
      paging={{ mode: 'none' }}
      collection={productRequests.supplierCreate.path}
      filters={[
        // The whole list is in hand: filtering follows every keystroke.
        {
          key: 'search',
          kind: 'search',
          live: true,
          placeholder: t('suppliers.searchPlaceholder', 'Search name/code/contact'),
        },
        {
          key: 'type',
          kind: 'select',
          label: t('suppliers.typeFilter', 'Type filter'),
          placeholder: t('suppliers.typeFilter', 'Type filter'),
          width: 150,
          options: [{ value: '', label: t('suppliers.all', 'All') }, ...typeOptions],
        },
      ]}
      columns={columns}
      fields={fields}
      toForm={(s) => ({ ...formFromSupplier(s) })}
      newValues={() => ({ ...formFromSupplier() })}
      validate={(values) => {
        const problem = supplierProblem(values as unknown as SupplierForm);
        return problem ? problems[problem] : null;
      }}
      toBody={(values, editing) => supplierBody(values as unknown as SupplierForm, editing !== null)}
      deleteConfirm={(s) => ({
        title: t('suppliers.confirmDeleteTitle', '删除供应商?'),
        message: t('suppliers.confirmDelete', 'Delete supplier {{name}}?', { name: s.shortName ?? '' }),
        confirmText: t('suppliers.delete', 'Delete'),
      })}
      texts={{
        create: t('suppliers.add', 'Add'),
        newTitle: t('suppliers.newTitle', 'New Supplier'),
        editTitle: t('suppliers.editTitle', 'Edit Supplier'),
        submitCreate: t('suppliers.create', 'Create'),
        submitUpdate: t('suppliers.update', 'Update'),
        cancel: t('suppliers.cancel', 'Cancel'),
        empty: t('suppliers.empty', 'No suppliers yet, click "Add" to create one'),
        loadFailed: t('suppliers.loadFail', 'Load failed: {{message}}', { message: '{{status}} {{body}}' }),
        creating: t('suppliers.toast.creating', 'Creating…'),
        created: t('suppliers.toast.created', 'Created'),
        createFailed: t('suppliers.toast.createFail', 'Create failed: {{message}}', {
          message: '{{message}}',
        }),
        updating: t('suppliers.toast.updating', 'Updating…'),
        updated: t('suppliers.toast.updated', 'Updated'),
        updateFailed: t('suppliers.toast.updateFail', 'Update failed: {{message}}', {
          message: '{{message}}',
        }),
        deleting: t('suppliers.toast.deleting', 'Deleting…'),
        deleted: t('suppliers.toast.deleted', 'Deleted'),
        deleteFailed: t('suppliers.toast.deleteFail', 'Delete failed: {{message}}', {
          message: '{{message}}',
        }),
      }}
    />
  );
}
