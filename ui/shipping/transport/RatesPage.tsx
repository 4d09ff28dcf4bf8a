// "/transportation/rates": the freight rate tiers per channel, with the freight calculator.
import { CurrencyPicker, StatusChip, formatAmount, type TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { FreightCalculator } from './FreightCalculator';
import { dash } from './kinds';
import type { RegisterField } from './mapping';
import { rangeText, type RateTier } from './tiers';
import { TransportRegister } from './TransportRegister';
import { useChannelChoices } from './useCompanies';

const fee = (v: number | null | undefined) => (v == null ? '-' : formatAmount(v));

export default function RatesPage() {
  const text = useShipText();
  const channels = useChannelChoices();
  const channelOptions = channels.map((c) => ({ value: c.id, label: c.channelName || c.id }));
  const columns: TableColumn<RateTier>[] = [
    {
      key: 'channelName',
      label: text('transRate.col.channel', 'Channel'),
      render: (r) => dash(r.channelName),
    },
    {
      key: 'weight',
      label: text('transRate.col.weight', 'Weight Range (kg)'),
      render: (r) => rangeText(r.minWeightKg, r.maxWeightKg),
    },
    {
      key: 'volume',
      label: text('transRate.col.volume', 'Volume Range (m³)'),
      render: (r) => rangeText(r.minVolumeM3, r.maxVolumeM3),
    },
    {
      key: 'firstWeightFee',
      label: text('transRate.col.firstFee', 'First Weight Fee'),
      align: 'right',
      render: (r) => fee(r.firstWeightFee),
    },
    {
      key: 'additionalWeightFee',
      label: text('transRate.col.additionalFee', 'Additional Weight Fee'),
      align: 'right',
      render: (r) => fee(r.additionalWeightFee),
    },
    {
      key: 'unitPrice',
      label: text('transRate.col.unitPrice', 'Unit Price'),
      align: 'right',
      render: (r) => fee(r.unitPrice),
    },
    {
      key: 'currency',
      label: text('transRate.col.currency', 'Currency'),
      render: (r) => <StatusChip status={r.currency ?? 'USD'} tones={{}} otherwise="primary" />,
    },
  ];
  const fields: RegisterField[] = [
    {
      key: 'channelId',
      label: text('transRate.form.channel', 'Channel'),
      kind: 'select',
      searchable: true,
      required: true,
      full: true,
      options: channelOptions,
    },
    { key: 'minWeightKg', label: text('transRate.form.minWeight', 'Min Weight (kg)'), kind: 'number' },
    { key: 'maxWeightKg', label: text('transRate.form.maxWeight', 'Max Weight (kg)'), kind: 'number' },
    { key: 'minVolumeM3', label: text('transRate.form.minVolume', 'Min Volume (m³)'), kind: 'number' },
    { key: 'maxVolumeM3', label: text('transRate.form.maxVolume', 'Max Volume (m³)'), kind: 'number' },
    {
      key: 'firstWeightFee',
      write: 'baseFee',
      label: text('transRate.form.firstFee', 'First Weight Fee'),
      kind: 'number',
    },
    {
      key: 'additionalWeightFee',
      write: 'perKgFee',
      label: text('transRate.form.additionalFee', 'Additional Weight Fee (per kg)'),
      kind: 'number',
    },
    {
      key: 'unitPrice',
      write: 'perM3Fee',
      label: text('transRate.form.unitPrice', 'Unit Price (per kg/m³)'),
      kind: 'number',
    },
    {
      key: 'currency',
      label: text('transRate.form.currency', 'Currency'),
      kind: 'custom',
      default: 'USD',
      render: ({ value, onChange }) => (
        <CurrencyPicker
          label={false}
          value={(value as string) || null}
          onChange={(c) => onChange(c ?? 'USD')}
        />
      ),
    },
    {
      key: 'remark',
      write: 'notes',
      label: text('transRate.form.remark', 'Remark'),
      kind: 'textarea',
      full: true,
    },
  ];
  return (
    <TransportRegister<RateTier>
      title={text('transRate.title', 'Freight Rate Cards')}
      name="transport-rates"
      idPrefix="rate"
      intro={<FreightCalculator channels={channels} />}
      texts={{
        create: text('transRate.create', 'New Tier'),
        newTitle: text('transRate.newTitle', 'New Freight Tier'),
        editTitle: text('transRate.editTitle', 'Edit Freight Tier'),
        empty: text('transRate.empty', 'No freight tiers'),
      }}
      list={(filters) =>
        shipRequest('rateList', undefined, filters.channelId ? { channelId: filters.channelId } : {})
      }
      paging={{ mode: 'none' }}
      collection={shipRequests.rateCreate.path}
      filters={[
        {
          key: 'channelId',
          kind: 'select',
          placeholder: text('transRate.channelFilter', 'Filter by Channel'),
          options: channelOptions,
          width: 220,
        },
      ]}
      columns={columns}
      fields={fields}
      requiredMessage={() => text('transRate.channelRequired', 'Please select a channel')}
      deleteConfirm={() => ({
        title: text('transRate.confirmDeleteTitle', '删除价目?'),
        message: text('transRate.confirmDelete', 'Confirm delete this freight tier?'),
      })}
    />
  );
}
