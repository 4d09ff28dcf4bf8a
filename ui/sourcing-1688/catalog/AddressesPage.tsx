import { Button, Tag, Typography } from 'antd';
import { StarOutlined } from '@ant-design/icons';
import {
  CrudPage,
  buildBody,
  failureParts,
  toast,
  type FieldSpec,
  type TableColumn,
} from '../../shell/blocks';
import { useInvalidateList } from '../../shell/api';
import { MONO, useAlibabaText, useSend } from '../common';
import { alibabaRequest, alibabaRequests } from '../requests';
import { operationPath } from '../../shell/api';

interface Address {
  id: string;
  contactName?: string;
  contactPhone?: string;
  province?: string;
  city?: string;
  district?: string;
  detailAddress?: string;
  postCode?: string;
  isDefault?: boolean;
}

const LIST = 'alibaba-addresses';

/** The non-empty parts of the region, " / " between them. */
export const regionOf = (a: Address) =>
  [a.province, a.city, a.district].filter((p) => p && p.trim()).join(' / ') || '-';

/** Receiving addresses for 1688 orders. */
export default function AddressesPage() {
  const text = useAlibabaText();
  const send = useSend();
  const invalidate = useInvalidateList();

  const setDefault = async (a: Address) => {
    try {
      await send(alibabaRequest('addressUpdate', { id: a.id }, { isDefault: true }));
      toast.success(text('addresses.toast.setDefaultDone', 'Set as default'));
      await invalidate(LIST);
    } catch (e) {
      toast.error(
        text('addresses.toast.setDefaultFail', 'Set default failed: {{code}}', {
          code: failureParts(e).status,
        }),
      );
    }
  };

  const columns: TableColumn<Address>[] = [
    {
      key: 'contactName',
      label: text('addresses.col.contact', 'Contact'),
      render: (a) => a.contactName || '-',
    },
    {
      key: 'contactPhone',
      label: text('addresses.col.phone', 'Phone'),
      render: (a) => <span style={MONO}>{a.contactPhone || '-'}</span>,
    },
    { key: 'region', label: text('addresses.col.region', 'Region'), render: regionOf },
    {
      key: 'detailAddress',
      label: text('addresses.col.detail', 'Address'),
      render: (a) => (
        <Typography.Text ellipsis={{ tooltip: a.detailAddress }} style={{ maxWidth: 260 }}>
          {a.detailAddress || '-'}
        </Typography.Text>
      ),
    },
    { key: 'postCode', label: text('addresses.col.postcode', 'Postcode'), render: (a) => a.postCode || '-' },
    {
      key: 'isDefault',
      label: text('addresses.col.default', 'Default'),
      render: (a) =>
        a.isDefault ? <Tag color="success">{text('addresses.defaultChip', 'Default')}</Tag> : <Tag>-</Tag>,
    },
  ];
  const fields: FieldSpec[] = [
    { key: 'contactName', label: text('addresses.form.contactName', 'Contact name'), required: true },
    { key: 'contactPhone', label: text('addresses.form.contactPhone', 'Phone'), required: true },
    { key: 'province', label: text('addresses.form.province', 'Province') },
    { key: 'city', label: text('addresses.form.city', 'City') },
    { key: 'district', label: text('addresses.form.district', 'District') },
    { key: 'postCode', label: text('addresses.form.postCode', 'Postcode') },
    { key: 'detailAddress', label: text('addresses.form.detail', 'Detailed address'), full: true },
    {
      key: 'isDefault',
      label: text('addresses.col.default', 'Default'),
      kind: 'checkbox',
      full: true,
      placeholder: text('addresses.setDefaultCheckbox', 'Set as default shipping address'),
    },
  ];
  const deleteFailed = text('addresses.toast.deleteFail', 'Delete failed: {{code}}', { code: '' }).replace(
    /[:：]\s*$/,
    '',
  );
  return (
    <CrudPage<Address>
      title={text('addresses.title', '1688 Shipping Addresses')}
      name={LIST}
      list={alibabaRequest('addressList')}
      collection={alibabaRequests.addressCreate.path}
      itemPath={(a) => operationPath(alibabaRequests.addressUpdate, { id: a.id })}
      paging={{ mode: 'none' }}
      read={(answer, f) => {
        const rows = Array.isArray(answer)
          ? (answer as Address[])
          : ((answer as { rows?: Address[] })?.rows ?? []);
        const needle = String(f.search ?? '')
          .trim()
          .toLowerCase();
        return needle
          ? rows.filter((a) =>
              [a.contactName, a.contactPhone, a.city].some((v) =>
                String(v ?? '')
                  .toLowerCase()
                  .includes(needle),
              ),
            )
          : rows;
      }}
      filters={[
        {
          key: 'search',
          kind: 'search',
          live: true,
          placeholder: text('addresses.searchPlaceholder', 'Search contact / phone / city'),
        },
      ]}
      columns={columns}
      fields={fields}
      idPrefix="address"
      requiredMessage={() => text('addresses.toast.requireContact', 'Contact name and phone are required')}
      // A cleared optional field is sent as null on an edit, so the service really clears it.
      toBody={(values, editing) => ({
        ...buildBody(fields, values, { trim: true, clearedAsNull: editing !== null }),
        isDefault: values.isDefault === true,
      })}
      texts={{
        create: text('addresses.newBtn', 'New Address'),
        newTitle: text('addresses.modal.create', 'New Address'),
        editTitle: text('addresses.modal.edit', 'Edit Address'),
        submitCreate: text('common.create', 'Create'),
        submitUpdate: text('common.save', 'Save'),
        cancel: text('common.cancel', 'Cancel'),
        created: text('addresses.toast.created', 'Created'),
        updated: text('addresses.toast.updated', 'Updated'),
        deleted: text('addresses.toast.deleted', 'Deleted'),
        deleteFailed,
        saveFailed: text('addresses.toast.saveFail', 'Save failed: {{code}} {{msg}}', {
          code: '{{status}}',
          msg: '{{body}}',
        }),
        refresh: text('common.refresh', 'Refresh'),
        loadFailed: 'load failed: {{status}} {{body}}',
        empty: text('addresses.empty', 'No addresses'),
      }}
      rowActions={(a) =>
        a.isDefault ? null : (
          <Button
            size="small"
            type="text"
            icon={<StarOutlined />}
            aria-label={text('addresses.setDefaultBtn', 'Set default')}
            title={text('addresses.setDefaultBtn', 'Set default')}
            onClick={() => void setDefault(a)}
          />
        )
      }
      deleteConfirm={(a) => ({
        title: text('addresses.toast.confirmDeleteTitle', '删除地址?'),
        message: text('addresses.toast.confirmDelete', 'Delete address {{name}}?', {
          name: a.contactName || a.id,
        }),
      })}
    />
  );
}
