// "/transportation/channels": the logistics channels, gathered company by company.
import type { TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequests } from '../requests';
import { KindTag, SHIP_METHODS, dash, kindOptions } from './kinds';
import type { RegisterField } from './mapping';
import { TransportRegister } from './TransportRegister';
import { useCompanies } from './useCompanies';
import { ActiveChip } from './ActiveChip';

export interface Channel {
  id: string;
  channelCode?: string;
  channelName?: string;
  companyId?: string;
  companyName?: string;
  shipMethod?: string;
  destCountry?: string;
  leadTimeDays?: number;
  remark?: string;
  isActive?: boolean;
}

/** The channels of the chosen method whose name or code holds the search text (ignoring case). */
export function filterChannels(rows: Channel[], filters: Record<string, unknown>): Channel[] {
  const method = filters.method as string | undefined;
  const search = String(filters.search ?? '')
    .trim()
    .toLowerCase();
  return rows.filter(
    (c) =>
      (!method || c.shipMethod === method) &&
      (!search ||
        (c.channelName ?? '').toLowerCase().includes(search) ||
        (c.channelCode ?? '').toLowerCase().includes(search)),
  );
}

export default function ChannelsPage() {
  const text = useShipText();
  const companies = useCompanies();
  const columns: TableColumn<Channel>[] = [
    { key: 'channelCode', label: text('transChannel.col.code', 'Code'), render: (r) => dash(r.channelCode) },
    { key: 'channelName', label: text('transChannel.col.name', 'Channel Name') },
    {
      key: 'companyName',
      label: text('transChannel.col.company', 'Logistics Company'),
      render: (r) => dash(r.companyName),
    },
    {
      key: 'shipMethod',
      label: text('transChannel.col.method', 'Transport Method'),
      render: (r) => <KindTag text={text} list={SHIP_METHODS} value={r.shipMethod} />,
    },
    {
      key: 'destCountry',
      label: text('transChannel.col.country', 'Destination Country'),
      render: (r) => dash(r.destCountry),
    },
    {
      key: 'leadTimeDays',
      label: text('transChannel.col.leadTime', 'Lead Time (days)'),
      render: (r) => dash(r.leadTimeDays),
    },
    {
      key: 'isActive',
      label: text('transChannel.col.status', 'Status'),
      render: (r) => <ActiveChip active={r.isActive} />,
    },
  ];
  const fields: RegisterField[] = [
    { key: 'channelCode', label: text('transChannel.form.code', 'Channel Code') },
    { key: 'channelName', label: text('transChannel.form.name', 'Channel Name'), required: true },
    {
      key: 'companyId',
      write: 'transcompanyId',
      label: text('transChannel.form.company', 'Logistics Company'),
      kind: 'select',
      searchable: true,
      options: companies.map((c) => ({ value: c.id, label: c.companyName || c.id })),
    },
    {
      key: 'shipMethod',
      write: 'channelKind',
      label: text('transChannel.form.method', 'Transport Method'),
      kind: 'select',
      options: kindOptions(text, SHIP_METHODS),
      default: 'sea',
    },
    { key: 'destCountry', label: text('transChannel.form.country', 'Destination Country') },
    {
      key: 'leadTimeDays',
      write: 'estimatedMaxDays',
      label: text('transChannel.form.leadTime', 'Lead Time (days)'),
      kind: 'number',
    },
    {
      key: 'remark',
      write: 'notes',
      label: text('transChannel.form.remark', 'Remark'),
      kind: 'textarea',
      full: true,
    },
  ];
  return (
    <TransportRegister<Channel>
      title={text('transChannel.title', 'Logistics Channels')}
      name="transport-channels"
      idPrefix="channel"
      texts={{
        create: text('transChannel.create', 'New Channel'),
        newTitle: text('transChannel.newTitle', 'New Channel'),
        editTitle: text('transChannel.editTitle', 'Edit Channel'),
        empty: text('transChannel.empty', 'No logistics channels'),
      }}
      list={(filters) => ({ path: shipRequests.channelList.path, query: filters as Record<string, string> })}
      perCompany={shipRequests.channelList}
      read={(rows, filters) => filterChannels(rows as Channel[], filters)}
      paging={{ mode: 'none' }}
      collection={shipRequests.channelCreate.path}
      filters={[
        {
          key: 'search',
          kind: 'search',
          placeholder: text('transChannel.search', 'Search channel name / code'),
        },
        {
          key: 'method',
          kind: 'select',
          placeholder: text('transChannel.methodFilter', 'Transport Method'),
          options: kindOptions(text, SHIP_METHODS),
          width: 180,
        },
      ]}
      columns={columns}
      fields={fields}
      requiredMessage={() => text('transChannel.nameRequired', 'Channel name is required')}
      validate={(values) =>
        values.companyId ? null : text('transChannel.companyRequired', 'Please choose a logistics company')
      }
      deleteConfirm={(r) => ({
        title: text('transChannel.confirmDeleteTitle', '删除物流渠道?'),
        message: text('transChannel.confirmDelete', 'Confirm delete channel {{name}}?', {
          name: r.channelName,
        }),
      })}
    />
  );
}
