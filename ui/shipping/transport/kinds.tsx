import { Tag } from 'antd';
import type { FieldOption } from '../../shell/blocks';
import type { ShipText } from '../common';

/** A fixed value list: value and default label; the label key is `{prefix}.{value}`. */
export interface KindList {
  prefix: string;
  kinds: readonly (readonly [value: string, label: string])[];
}

export const COMPANY_TYPES: KindList = {
  prefix: 'transCompany.type',
  kinds: [
    ['freight_forwarder', 'Freight Forwarder'],
    ['carrier', 'Carrier'],
    ['express', 'Express'],
    ['shipping_line', 'Shipping Line'],
    ['airline', 'Airline'],
  ],
};

export const SHIP_METHODS: KindList = {
  prefix: 'transChannel.method',
  kinds: [
    ['sea', 'Sea'],
    ['air', 'Air'],
    ['express', 'Express'],
    ['land', 'Land'],
    ['rail', 'Rail'],
  ],
};

export const CARRIER_TYPES: KindList = {
  prefix: 'carriers.type',
  kinds: [
    ['air', 'Air'],
    ['sea', 'Sea'],
    ['ltl', 'LTL'],
    ['spd', 'SPD'],
    ['express', 'Express'],
    ['rail', 'Rail'],
    ['truck', 'Truck'],
  ],
};

export const ADDRESS_KINDS: KindList = {
  prefix: 'shipAddress.kind',
  kinds: [
    ['sender', 'Sender Address'],
    ['receiver', 'Receiver Address'],
  ],
};

export const TRADE_MODES: KindList = {
  prefix: 'shipCustoms.tradeMode',
  kinds: [
    ['general', 'General Trade'],
    ['market_procurement', 'Market Procurement'],
    ['cross_border', 'Cross-border E-commerce'],
    ['bonded', 'Bonded'],
  ],
};

/** The value's label; a value outside the list shows as it came. */
export function kindLabel(text: ShipText, list: KindList, value: unknown): string {
  const raw = value == null ? '' : String(value);
  const known = list.kinds.find(([v]) => v === raw);
  return known ? text(`${list.prefix}.${known[0]}`, known[1]) : raw;
}

export function kindOptions(text: ShipText, list: KindList): FieldOption[] {
  return list.kinds.map(([value, label]) => ({ value, label: text(`${list.prefix}.${value}`, label) }));
}

export function KindTag({ text, list, value }: { text: ShipText; list: KindList; value: unknown }) {
  if (value == null || value === '') return <>-</>;
  return <Tag>{kindLabel(text, list, value)}</Tag>;
}

/** "-" for a missing value. */
export const dash = (v: unknown): string => (v == null || v === '' ? '-' : String(v));
