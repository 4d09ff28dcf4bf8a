// "/transportation/companies": the logistics companies.
import { joinPath } from '../../shell/api';
import type { TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { ActiveToggle } from './ActiveToggle';
import type { Company } from './gather';
import { COMPANY_TYPES, KindTag, dash, kindOptions } from './kinds';
import type { RegisterField } from './mapping';
import { TransportRegister } from './TransportRegister';

interface CompanyRow extends Company {
  contactName?: string;
  contactPhone?: string;
}

const LIST = 'transport-companies';

export default function CompaniesPage() {
  const text = useShipText();
  const collection = shipRequests.companyCreate.path;
  const columns: TableColumn<CompanyRow>[] = [
    { key: 'companyCode', label: text('transCompany.col.code', 'Code'), render: (r) => dash(r.companyCode) },
    { key: 'companyName', label: text('transCompany.col.name', 'Company Name') },
    {
      key: 'companyType',
      label: text('transCompany.col.type', 'Type'),
      render: (r) => <KindTag text={text} list={COMPANY_TYPES} value={r.companyType} />,
    },
    {
      key: 'contactName',
      label: text('transCompany.col.contact', 'Contact'),
      render: (r) => dash(r.contactName),
    },
    {
      key: 'contactPhone',
      label: text('transCompany.col.phone', 'Phone'),
      render: (r) => dash(r.contactPhone),
    },
    {
      key: 'isActive',
      label: text('transCompany.col.status', 'Status'),
      render: (r) => <ActiveToggle active={r.isActive} path={joinPath(collection, r.id)} listName={LIST} />,
    },
  ];
  const fields: RegisterField[] = [
    { key: 'companyCode', label: text('transCompany.form.code', 'Company Code') },
    { key: 'companyName', label: text('transCompany.form.name', 'Company Name'), required: true },
    {
      key: 'companyType',
      label: text('transCompany.form.type', 'Company Type'),
      kind: 'select',
      options: kindOptions(text, COMPANY_TYPES),
      default: 'freight_forwarder',
    },
    { key: 'contactName', label: text('transCompany.form.contact', 'Contact') },
    { key: 'contactPhone', label: text('transCompany.form.phone', 'Contact Phone') },
    { key: 'contactEmail', label: text('transCompany.form.email', 'Contact Email') },
    { key: 'website', label: text('transCompany.form.website', 'Website'), full: true },
    { key: 'address', label: text('transCompany.form.address', 'Address'), full: true },
    { key: 'remark', label: text('transCompany.form.remark', 'Remark'), kind: 'textarea', full: true },
  ];
  return (
    <TransportRegister<CompanyRow>
      title={text('transCompany.title', 'Logistics Companies')}
      name={LIST}
      idPrefix="company"
      texts={{
        create: text('transCompany.create', 'New Logistics Company'),
        newTitle: text('transCompany.newTitle', 'New Logistics Company'),
        editTitle: text('transCompany.editTitle', 'Edit Logistics Company'),
        empty: text('transCompany.empty', 'No logistics companies'),
      }}
      list={(filters) => shipRequest('companyList', undefined, filters)}
      paging={{ mode: 'none' }}
      collection={collection}
      filters={[
        {
          key: 'search',
          kind: 'search',
          placeholder: text('transCompany.search', 'Search company name / code'),
        },
        {
          key: 'companyType',
          kind: 'select',
          placeholder: text('transCompany.typeFilter', 'Type'),
          options: kindOptions(text, COMPANY_TYPES),
          width: 180,
        },
      ]}
      columns={columns}
      fields={fields}
      requiredMessage={() => text('transCompany.nameRequired', 'Company name is required')}
      deleteConfirm={(r) => ({
        title: text('transCompany.confirmDeleteTitle', '删除物流公司?'),
        message: text('transCompany.confirmDelete', 'Confirm delete logistics company {{name}}?', {
          name: r.companyName,
        }),
        detail: text(
          'transCompany.confirmDeleteDetail',
          '删除前请确认无下游渠道 / 价目 / 运单引用,否则可能影响发货流程。',
        ),
      })}
    />
  );
}
