// Customers (B2B): the register with type filter, bulk entry from pasted text and CSV export.
import { useState } from 'react';
import { Tag } from 'antd';
import {
  CrudPage,
  downloadCsv,
  failureParts,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
  type TableColumn,
} from '../../shell/blocks';
import { MONO, orDash, useMaterialText } from '../material/common';
import { recordPath, recordRequest, recordRequests } from '../record-requests';
import { BulkEntryDialog } from './BulkEntryDialog';
import {
  BULK_FIELDS,
  CUSTOMER_TYPES,
  csvFileName,
  downloadCells,
  type Customer,
  type CustomerDownload,
} from './model';

const FORM_KEYS = [
  'name',
  'number',
  'fullName',
  'ftype',
  'contacts',
  'phoneNum',
  'shopLink',
  'address',
  'contactInfo',
  'remark',
];

export default function CustomersPage() {
  const text = useMaterialText();
  const api = useBlocksApi();
  const [bulkReload, setBulkReload] = useState<(() => Promise<void>) | null>(null);
  const typeLabel = (t: string) => text(`customer.type.${t}`, t);
  const typeOptions = CUSTOMER_TYPES.map((t) => ({ value: t, label: typeLabel(t) }));

  const columns: TableColumn<Customer>[] = [
    {
      key: 'name',
      label: text('customer.col.name', '简称'),
      render: (r) => <strong>{orDash(r.name)}</strong>,
    },
    {
      key: 'number',
      label: text('customer.col.number', '编码'),
      render: (r) => <span style={MONO}>{orDash(r.number)}</span>,
    },
    { key: 'fullName', label: text('customer.col.fullName', '全称'), render: (r) => orDash(r.fullName) },
    {
      key: 'ftype',
      label: text('customer.col.ftype', '分类'),
      render: (r) =>
        r.ftype ? (
          <Tag>{(CUSTOMER_TYPES as readonly string[]).includes(r.ftype) ? typeLabel(r.ftype) : r.ftype}</Tag>
        ) : (
          '-'
        ),
    },
    { key: 'contacts', label: text('customer.col.contacts', '联系人'), render: (r) => orDash(r.contacts) },
    { key: 'phoneNum', label: text('customer.col.phone', '电话'), render: (r) => orDash(r.phoneNum) },
  ];
  const fields: FieldSpec[] = [
    { key: 'name', label: text('customer.form.name', '简称'), required: true },
    { key: 'number', label: text('customer.form.number', '编码') },
    { key: 'fullName', label: text('customer.form.fullName', '全称'), full: true },
    { key: 'ftype', label: text('customer.form.ftype', '分类'), kind: 'select', options: typeOptions },
    { key: 'contacts', label: text('customer.form.contacts', '联系人') },
    { key: 'phoneNum', label: text('customer.form.phone', '电话') },
    { key: 'shopLink', label: text('customer.form.shopLink', '商品链接') },
    { key: 'address', label: text('customer.form.address', '地址'), full: true },
    {
      key: 'contactInfo',
      label: text('customer.form.contactInfo', '其它联系信息'),
      kind: 'textarea',
      full: true,
    },
    { key: 'remark', label: text('customer.form.remark', '备注'), kind: 'textarea', full: true },
  ];

  const exportCsv = async () => {
    try {
      const answer = (await sendRequest(api, recordRequest('customerDownload'))) as CustomerDownload | null;
      const headers = answer?.headers?.length ? answer.headers : [...BULK_FIELDS];
      downloadCsv(csvFileName(answer?.filename), headers, downloadCells(answer ?? {}));
      toast.success(text('customer.exported', '导出完成'));
    } catch (e) {
      toast.error(text('customer.exportFailed', 'Export failed: {{status}}', failureParts(e)));
    }
  };

  return (
    <>
      <CrudPage<Customer>
        title={text('customer.title', 'ERP 客户档')}
        idPrefix="customer"
        texts={{
          create: text('customer.create', '新建客户'),
          newTitle: text('customer.create', '新建客户'),
          editTitle: text('customer.edit', '编辑客户'),
          created: text('customer.created', '创建成功'),
          updated: text('customer.updated', '保存成功'),
          saveFailed: text('customer.saveFailed', 'Save failed: {{status}} {{body}}'),
          loadFailed: text('customer.loadFailed', 'load failed: {{status}} {{body}}'),
          deleteFailed: text('customer.deleteFailed', 'Delete failed: {{status}} {{body}}'),
          submitCreate: text('customer.save', '保存'),
          submitUpdate: text('customer.save', '保存'),
          cancel: text('customer.cancel', '取消'),
          search: text('customer.query', '查询'),
          total: text('customer.total', '共 {{total}}'),
          empty: text('customer.empty', '暂无客户'),
        }}
        list={(filters, page) =>
          recordRequest('customerList', undefined, {
            ...page,
            ...(filters.search ? { search: filters.search } : {}),
            ...(filters.ftype && filters.ftype !== 'all' ? { ftype: filters.ftype } : {}),
          })
        }
        paging={{ mode: 'server', pageSize: 20, pager: 'simple' }}
        initialFilters={{ ftype: 'all' }}
        filters={[
          {
            key: 'search',
            kind: 'search',
            placeholder: text('customer.searchPlaceholder', '按简称/编码/联系人搜索'),
            width: 260,
          },
          {
            key: 'ftype',
            kind: 'select',
            label: text('customer.col.ftype', '分类'),
            live: true,
            options: [{ value: 'all', label: text('customer.type.all', '全部') }, ...typeOptions],
          },
        ]}
        collection={recordRequests.customerCreate.path}
        itemPath={(r) => recordPath('customerItem', { id: r.id })}
        columns={columns}
        fields={fields}
        // The form goes as typed: a cleared field is sent as an empty text, which clears it.
        toBody={(values) =>
          Object.fromEntries(FORM_KEYS.map((k) => [k, values[k] == null ? '' : String(values[k])]))
        }
        requiredMessage={() => text('customer.nameRequired', '请填写客户简称')}
        menus={{
          import: {
            key: 'bulk',
            label: text('customer.bulk.open', '批量导入'),
            run: ({ reload }) => setBulkReload(() => reload),
          },
          export: [{ key: 'csv', label: text('customer.export', '导出 CSV'), run: exportCsv }],
        }}
        deleteConfirm={(r) => ({
          title: text('customer.confirmDeleteTitle', '删除客户?'),
          message: text('customer.confirmDelete', '确定删除 {{name}}?', { name: r.name }),
        })}
      />
      {bulkReload && (
        <BulkEntryDialog
          text={text}
          onClose={() => setBulkReload(null)}
          onDone={() => {
            void bulkReload();
            setBulkReload(null);
          }}
        />
      )}
    </>
  );
}
