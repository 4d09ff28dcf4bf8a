// Invoice profiles: the company headers printed on order invoices.
import { CrudPage, type FieldSpec, type FormValues, type TableColumn } from '../../shell/blocks';
import { MONO, orDash, useMaterialText } from '../material/common';
import { recordPath, recordRequest, recordRequests } from '../record-requests';

export interface InvoiceProfile {
  id: string;
  company: string;
  companySimple?: string;
  country?: string;
  shopId?: string;
  billTo?: string;
  province?: string;
  city?: string;
  address?: string;
  bank?: string;
  account?: string;
  phone?: string;
  abn?: string;
  rate?: string;
  remark?: string;
}

const TEXT_KEYS = [
  'company',
  'companySimple',
  'billTo',
  'province',
  'city',
  'address',
  'bank',
  'account',
  'phone',
  'abn',
  'rate',
  'remark',
];

/** Every field as typed; `country` and the profile's shop only when given. */
export function invoiceBody(values: FormValues): Record<string, unknown> {
  const body: Record<string, unknown> = Object.fromEntries(
    TEXT_KEYS.map((k) => [k, values[k] == null ? '' : String(values[k])]),
  );
  for (const key of ['country', 'shopId']) {
    const value = values[key] == null ? '' : String(values[key]);
    if (value) body[key] = value;
  }
  return body;
}

export default function InvoicesPage() {
  const text = useMaterialText();
  const columns: TableColumn<InvoiceProfile>[] = [
    {
      key: 'company',
      label: text('invoice.col.company', '公司全称'),
      render: (r) => <strong>{orDash(r.company)}</strong>,
    },
    { key: 'billTo', label: text('invoice.col.billTo', '开票对象'), render: (r) => orDash(r.billTo) },
    { key: 'country', label: text('invoice.col.country', '国家'), render: (r) => orDash(r.country) },
    {
      key: 'abn',
      label: text('invoice.col.abn', '税号'),
      render: (r) => <span style={MONO}>{orDash(r.abn)}</span>,
    },
    { key: 'rate', label: text('invoice.col.rate', '税率'), render: (r) => orDash(r.rate) },
  ];
  const fields: FieldSpec[] = [
    { key: 'company', label: text('invoice.form.company', '公司全称'), required: true },
    { key: 'companySimple', label: text('invoice.form.companySimple', '公司简称') },
    { key: 'country', label: text('invoice.form.country', '国家') },
    { key: 'billTo', label: text('invoice.form.billTo', '开票对象') },
    { key: 'province', label: text('invoice.form.province', '省份') },
    { key: 'city', label: text('invoice.form.city', '城市') },
    { key: 'address', label: text('invoice.form.address', '地址'), full: true },
    { key: 'bank', label: text('invoice.form.bank', '开户行'), full: true },
    { key: 'account', label: text('invoice.form.account', '银行账号') },
    { key: 'phone', label: text('invoice.form.phone', '电话') },
    { key: 'abn', label: text('invoice.form.abn', '税号') },
    { key: 'rate', label: text('invoice.form.rate', '税率') },
    { key: 'remark', label: text('invoice.form.remark', '备注'), kind: 'textarea', full: true },
  ];
  return (
    <CrudPage<InvoiceProfile>
      title={text('invoice.title', '订单发票抬头簿')}
      idPrefix="invoice"
      texts={{
        create: text('invoice.create', '新建抬头'),
        newTitle: text('invoice.create', '新建抬头'),
        editTitle: text('invoice.edit', '编辑抬头'),
        created: text('invoice.saved', '保存成功'),
        updated: text('invoice.saved', '保存成功'),
        saveFailed: text('invoice.saveFailed', 'Save failed: {{status}} {{body}}'),
        loadFailed: text('invoice.loadFailed', 'load failed: {{status}} {{body}}'),
        deleteFailed: text('invoice.deleteFailed', 'Delete failed: {{status}} {{body}}'),
        submitCreate: text('invoice.save', '保存'),
        submitUpdate: text('invoice.save', '保存'),
        cancel: text('invoice.cancel', '取消'),
        empty: text('invoice.empty', '暂无抬头'),
      }}
      list={recordRequest('invoiceList')}
      paging={{ mode: 'none' }}
      collection={recordRequests.invoiceCreate.path}
      itemPath={(r) => recordPath('invoiceItem', { id: r.id })}
      columns={columns}
      fields={fields}
      // The hidden shop goes back as it was.
      toForm={(r) => ({ ...r })}
      toBody={(values) => invoiceBody(values)}
      requiredMessage={() => text('invoice.companyRequired', '请填写公司全称')}
      deleteConfirm={() => ({
        title: text('invoice.confirmDeleteTitle', '删除发票抬头?'),
        message: text('invoice.confirmDelete', '确认删除该抬头?'),
      })}
    />
  );
}
