// "/shipv2/prices": the RFQ buyers register.
import { CrudPage, type FieldSpec, type TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { loadFailedText } from './cells';
import { rfqRequest, rfqRequests } from './requests';

interface RfqBuyer {
  id: string;
  name: string;
  company?: string;
  contact?: string;
  mobile?: string;
  address?: string;
}

export default function RfqBuyersPage() {
  const text = useShipText();
  const columns: TableColumn<RfqBuyer>[] = [
    { key: 'name', label: text('rfqBuyer.col.name', 'Buyer Name') },
    { key: 'company', label: text('rfqBuyer.col.company', 'Company') },
    { key: 'contact', label: text('rfqBuyer.col.contact', 'Contact') },
    { key: 'mobile', label: text('rfqBuyer.col.mobile', 'Phone') },
  ];
  const fields: FieldSpec[] = [
    { key: 'name', label: text('rfqBuyer.form.name', 'Buyer Name'), required: true, full: true },
    { key: 'company', label: text('rfqBuyer.form.company', 'Company') },
    { key: 'contact', label: text('rfqBuyer.form.contact', 'Contact') },
    { key: 'mobile', label: text('rfqBuyer.form.mobile', 'Phone') },
    { key: 'address', label: text('rfqBuyer.form.address', 'Address'), full: true },
  ];
  return (
    <CrudPage<RfqBuyer>
      title={text('rfqBuyer.title', 'RFQ Buyers')}
      name="rfq-buyers"
      list={(filters) => rfqRequest('buyerList', undefined, filters)}
      collection={rfqRequests.buyerCreate.path}
      filters={[
        {
          key: 'search',
          kind: 'search',
          placeholder: text('rfqBuyer.searchPlaceholder', 'Search by buyer name / company'),
        },
      ]}
      columns={columns}
      fields={fields}
      idPrefix="rfq-buyer"
      requiredMessage={(f) => f.label}
      deleteConfirm={(b) => ({
        title: text('rfqBuyer.confirmDeleteTitle', '删除买家?'),
        message: text('rfqBuyer.confirmDelete', 'Delete buyer {{name}}?', { name: b.name }),
      })}
      texts={{
        create: text('rfqBuyer.create', 'New Buyer'),
        newTitle: text('rfqBuyer.newTitle', 'New RFQ Buyer'),
        editTitle: text('rfqBuyer.editTitle', 'Edit RFQ Buyer'),
        submitCreate: text('rfqCommon.save', 'Save'),
        submitUpdate: text('rfqCommon.save', 'Save'),
        saveFailed: `${text('rfqCommon.saveFailed', 'Save failed')}: {{status}}`,
        empty: text('rfqBuyer.empty', 'No RFQ buyers yet'),
        refresh: text('rfqCommon.refresh', 'Refresh'),
        search: text('rfqCommon.search', 'Search'),
        loadFailed: loadFailedText(text),
      }}
    />
  );
}
