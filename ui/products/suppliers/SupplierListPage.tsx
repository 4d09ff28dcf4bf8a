// Suppliers: the list (held under the shared supplier cache key), filters, and the create / edit
// dialog with the delete confirmation.
import { DeleteOutlined, EditOutlined } from '@ant-design/icons';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { Alert, Button, Checkbox, Col, Input, Modal, Row, Select, Space, Tag, Typography } from 'antd';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { confirm, DataTable, PageHeader, toast, type TableColumn } from '../../shell/blocks';
import { SUPPLIER_LIST, supplierListQuery, supplierRequests, type Supplier } from '../supplier-requests';
import {
  filterSuppliers,
  formFromSupplier,
  SUPPLIER_TYPES,
  supplierBody,
  supplierProblem,
  type SupplierForm,
} from './model';

const TYPE_COLOURS: Record<string, string> = {
  manufacturer: 'blue',
  trader: 'purple',
  logistics: 'warning',
  customer: 'success',
  dual_purpose: 'default',
};

export default function SupplierListPage() {
  const { t } = useTranslation('vezade-purchase');
  const queryClient = useQueryClient();
  const list = useQuery(supplierListQuery());
  const [search, setSearch] = useState('');
  const [type, setType] = useState('');
  const [editing, setEditing] = useState<{ id?: string; form: SupplierForm } | null>(null);
  const [busy, setBusy] = useState(false);
  const rows = useMemo(() => filterSuppliers(list.data ?? [], type, search), [list.data, type, search]);

  const typeLabel = (v: string) =>
    ({
      manufacturer: t('suppliers.type.manufacturer', 'Manufacturer'),
      trader: t('suppliers.type.trader', 'Trader'),
      logistics: t('suppliers.type.logistics', 'Logistics'),
      customer: t('suppliers.type.customer', 'Customer'),
      dual_purpose: t('suppliers.type.dual_purpose', 'Dual'),
    })[v] ?? v;
  const refresh = () => queryClient.invalidateQueries({ queryKey: [SUPPLIER_LIST] });

  const save = async () => {
    if (!editing) return;
    const problem = supplierProblem(editing.form);
    const body = supplierBody(editing.form, Boolean(editing.id));
    if (problem || !body) {
      toast.error(
        {
          shortName: t('suppliers.toast.shortNameRequired', 'Short name required'),
          rating: t('suppliers.toast.ratingRange', 'Rating must be between 0 and 5'),
          leadTime: t('suppliers.toast.leadTimeRange', 'Lead time cannot be negative'),
        }[problem ?? 'shortName'],
      );
      return;
    }
    setBusy(true);
    try {
      if (editing.id) {
        const id = editing.id;
        await toast.promise(supplierRequests.update(id, body), {
          loading: t('suppliers.toast.updating', 'Updating…'),
          success: t('suppliers.toast.updated', 'Updated'),
          error: (e) =>
            t('suppliers.toast.updateFail', 'Update failed: {{message}}', { message: errorMessage(e) }),
        });
      } else {
        await toast.promise(supplierRequests.create(body), {
          loading: t('suppliers.toast.creating', 'Creating…'),
          success: t('suppliers.toast.created', 'Created'),
          error: (e) =>
            t('suppliers.toast.createFail', 'Create failed: {{message}}', { message: errorMessage(e) }),
        });
      }
      setEditing(null);
      await refresh();
    } catch {
      // the dialog stays open with its input
    } finally {
      setBusy(false);
    }
  };

  const remove = async (s: Supplier) => {
    const ok = await confirm({
      kind: 'danger',
      title: t('suppliers.confirmDeleteTitle', '删除供应商?'),
      message: t('suppliers.confirmDelete', 'Delete supplier {{name}}?', { name: s.shortName ?? '' }),
      confirmText: t('suppliers.delete', 'Delete'),
    });
    if (!ok) return;
    try {
      await toast.promise(supplierRequests.remove(s.id), {
        loading: t('suppliers.toast.deleting', 'Deleting…'),
        success: t('suppliers.toast.deleted', 'Deleted'),
        error: (e) =>
          t('suppliers.toast.deleteFail', 'Delete failed: {{message}}', { message: errorMessage(e) }),
      });
      await refresh();
    } catch {
      // the notice says why
    }
  };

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
      render: (s) =>
        s.supplierType ? (
          <Tag color={TYPE_COLOURS[s.supplierType] ?? 'default'}>{typeLabel(s.supplierType)}</Tag>
        ) : (
          '-'
        ),
    },
    { key: 'rating', label: t('suppliers.col.rating', 'Rating'), width: 80 },
    { key: 'contactName', label: t('suppliers.col.contact', 'Contact') },
    {
      key: 'contactInfo',
      label: t('suppliers.col.contactInfo', 'Contact Info'),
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
      render: (s) =>
        s.status === 'active' ? (
          <Tag color="success">{t('suppliers.status.active', 'Active')}</Tag>
        ) : (
          <Tag>{s.status || '-'}</Tag>
        ),
    },
    {
      key: 'action',
      label: t('suppliers.col.action', 'Action'),
      width: 100,
      render: (s) => (
        <Space size={2}>
          <Button
            size="small"
            type="text"
            icon={<EditOutlined />}
            aria-label={t('suppliers.edit', 'Edit')}
            onClick={() => setEditing({ id: s.id, form: formFromSupplier(s) })}
          />
          <Button
            size="small"
            type="text"
            danger
            icon={<DeleteOutlined />}
            aria-label={t('suppliers.delete', 'Delete')}
            onClick={() => void remove(s)}
          />
        </Space>
      ),
    },
  ];

  if (list.isError) {
    return (
      <div style={{ padding: 16 }}>
        <Alert
          type="error"
          title={t('suppliers.loadFail', 'Load failed: {{message}}', { message: errorMessage(list.error) })}
        />
      </div>
    );
  }

  const field = (
    key: keyof SupplierForm,
    label: string,
    props: { type?: string; placeholder?: string } = {},
  ) => (
    <>
      <label htmlFor={`supplier-${key}`}>{label}</label>
      <Input
        id={`supplier-${key}`}
        {...props}
        value={String(editing?.form[key] ?? '')}
        onChange={(e) => setEditing((ed) => ed && { ...ed, form: { ...ed.form, [key]: e.target.value } })}
      />
    </>
  );

  return (
    <div style={{ padding: 16 }}>
      <PageHeader
        title={t('suppliers.title', 'Suppliers')}
        actions={
          <Space wrap>
            <Input.Search
              allowClear
              style={{ width: 240 }}
              placeholder={t('suppliers.searchPlaceholder', 'Search name/code/contact')}
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            <Select
              style={{ width: 150 }}
              aria-label={t('suppliers.typeFilter', 'Type filter')}
              value={type}
              onChange={setType}
              options={[
                { value: '', label: t('suppliers.all', 'All') },
                ...SUPPLIER_TYPES.map((v) => ({ value: v, label: typeLabel(v) })),
              ]}
            />
            <Button type="primary" onClick={() => setEditing({ form: formFromSupplier() })}>
              {t('suppliers.add', 'Add')}
            </Button>
          </Space>
        }
      />
      <DataTable<Supplier>
        rows={rows}
        columns={columns}
        rowKey={(s) => s.id}
        loading={list.isLoading}
        empty={t('suppliers.empty', 'No suppliers yet, click "Add" to create one')}
      />
      <Modal
        open={editing !== null}
        width={760}
        title={
          editing?.id ? t('suppliers.editTitle', 'Edit Supplier') : t('suppliers.newTitle', 'New Supplier')
        }
        onCancel={() => setEditing(null)}
        footer={[
          <Button key="cancel" onClick={() => setEditing(null)}>
            {t('suppliers.cancel', 'Cancel')}
          </Button>,
          <Button key="ok" type="primary" loading={busy} onClick={() => void save()}>
            {editing?.id ? t('suppliers.update', 'Update') : t('suppliers.create', 'Create')}
          </Button>,
        ]}
      >
        {editing && (
          <Row gutter={[12, 8]}>
            <Col span={12}>{field('shortName', t('suppliers.form.shortName', 'Short Name *'))}</Col>
            <Col span={12}>{field('fullName', t('suppliers.form.fullName', 'Full Name'))}</Col>
            <Col span={12}>{field('supplierCode', t('suppliers.form.code', 'Supplier Code'))}</Col>
            <Col span={12}>
              <label htmlFor="supplier-type">{t('suppliers.form.type', 'Type')}</label>
              <Select
                id="supplier-type"
                style={{ width: '100%' }}
                value={editing.form.supplierType}
                onChange={(v: string) =>
                  setEditing((ed) => ed && { ...ed, form: { ...ed.form, supplierType: v } })
                }
                options={SUPPLIER_TYPES.map((v) => ({ value: v, label: typeLabel(v) }))}
              />
            </Col>
            <Col span={12}>{field('contactName', t('suppliers.form.contact', 'Contact'))}</Col>
            <Col span={12}>{field('contactPhone', t('suppliers.form.phone', 'Phone'))}</Col>
            <Col span={12}>
              {field('contactEmail', t('suppliers.form.email', 'Email'), { type: 'email' })}
            </Col>
            <Col span={12}>{field('countryCode', t('suppliers.form.country', 'Country Code'))}</Col>
            <Col span={12}>{field('paymentTerms', t('suppliers.form.paymentTerms', 'Payment Terms'))}</Col>
            <Col span={12}>{field('currencyCode', t('suppliers.form.currency', 'Currency'))}</Col>
            <Col span={12}>
              {field('leadTimeDays', t('suppliers.form.leadTime', 'Lead time (days)'), { type: 'number' })}
            </Col>
            <Col span={12}>
              {field('rating', t('suppliers.form.rating', 'Rating (0-5)'), { type: 'number' })}
            </Col>
            <Col span={24}>
              {field('shopLink', t('suppliers.form.shopLink', 'Shop link'), { placeholder: 'https://...' })}
            </Col>
            <Col span={24}>{field('address', t('suppliers.form.address', 'Address'))}</Col>
            <Col span={24}>{field('remark', t('suppliers.form.remark', 'Remark'))}</Col>
            <Col span={24}>
              <Checkbox
                checked={editing.form.isPreferred}
                onChange={(e) =>
                  setEditing((ed) => ed && { ...ed, form: { ...ed.form, isPreferred: e.target.checked } })
                }
              >
                {t('suppliers.form.preferred', 'Mark as preferred')}
              </Checkbox>
            </Col>
          </Row>
        )}
      </Modal>
    </div>
  );
}
