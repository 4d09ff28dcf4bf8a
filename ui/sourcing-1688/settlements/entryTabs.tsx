// The four entry kinds of a statement, declared: add dialog fields, table columns and removal.
import type { ReactNode } from 'react';
import { formatDateTime, type FieldSpec, type TableColumn } from '../../shell/blocks';
import type { AlibabaOperation } from '../requests';
import type { SettlementDetail } from './model';
import { amountText, localField, type SettlementText } from './parts';

type Entry = { id: string } & Record<string, unknown>;

export interface EntryTab {
  key: 'orders' | 'orderReturns' | 'pays' | 'payReturns';
  title: string;
  addLabel: string;
  dialogTitle: string;
  fields: FieldSpec[];
  /** Fields that must be given before "添加" is enabled. */
  needs: string[];
  amountFields: string[];
  add: AlibabaOperation;
  columns: TableColumn<Entry>[];
  remove?: { op: AlibabaOperation; title: string; message: string; confirm: 'delete' | 'confirm' };
}

const plain = (v: unknown): ReactNode => (v == null || v === '' ? '-' : String(v));
const time = (v: unknown) => formatDateTime(typeof v === 'string' ? v : null, { missing: '-' });

function col(key: string, label: string, kind: 'text' | 'amount' | 'time' = 'text'): TableColumn<Entry> {
  const render = kind === 'amount' ? amountText : kind === 'time' ? time : plain;
  return { key, label, align: kind === 'amount' ? 'right' : undefined, render: (r) => render(r[key]) };
}

export function entryTabs(text: SettlementText): EntryTab[] {
  const e = (key: string, zh: string) => text(`entry.${key}`, zh);
  return [
    {
      key: 'orders',
      title: e('orders', '关联订单'),
      addLabel: e('orders', '关联订单'),
      dialogTitle: e('orders', '关联订单'),
      fields: [
        { key: 'orderId', label: e('orderId', '订单号'), required: true },
        { key: 'name', label: e('goodsName', '商品名') },
        { key: 'payAmount', label: e('payAmount', '支付金额'), kind: 'number' },
        localField('payTime', e('payTime', '支付时间'), 'datetime-local'),
        { key: 'payType', label: e('payType', '支付方式') },
      ],
      needs: ['orderId'],
      amountFields: ['payAmount'],
      add: 'settlementOrderAdd',
      columns: [
        col('orderId', e('orderId', '订单号')),
        col('name', e('goodsName', '商品名')),
        col('payAmount', e('payAmount', '支付金额'), 'amount'),
        col('payTime', e('payTime', '支付时间'), 'time'),
        col('payType', e('payType', '支付方式')),
      ],
      remove: {
        op: 'settlementOrderRemove',
        title: e('removeOrderTitle', '移除订单关联?'),
        message: e('removeOrder', '确定移除该订单关联?'),
        confirm: 'delete',
      },
    },
    {
      key: 'orderReturns',
      title: e('orderReturns', '订单退款'),
      addLabel: e('addOrderReturn', '增订单退款'),
      dialogTitle: e('orderReturns', '订单退款'),
      fields: [
        { key: 'orderId', label: e('orderId', '订单号'), required: true },
        { key: 'name', label: e('goods', '商品') },
        { key: 'returnAmount', label: e('returnAmount', '退款金额'), kind: 'number', required: true },
        localField('returnTime', e('returnTime', '退款时间'), 'datetime-local', true),
        { key: 'returnType', label: e('type', '类型') },
        { key: 'returnTo', label: e('returnTo', '退到') },
      ],
      needs: ['orderId', 'returnTime', 'returnAmount'],
      amountFields: ['returnAmount'],
      add: 'settlementOrderReturnAdd',
      columns: [
        col('orderId', e('orderId', '订单号')),
        col('name', e('goods', '商品')),
        col('returnAmount', e('returnAmount', '退款金额'), 'amount'),
        col('returnTime', e('returnTime', '退款时间'), 'time'),
        col('returnType', e('type', '类型')),
      ],
    },
    {
      key: 'pays',
      title: e('pays', '付款流水'),
      addLabel: e('addPay', '增付款'),
      dialogTitle: e('addPayTitle', '增付款记录'),
      fields: [
        localField('payTime', e('payTimeOfPay', '付款时间'), 'datetime-local', true),
        { key: 'payMethod', label: e('method', '方式') },
        { key: 'payType', label: e('type', '类型') },
        { key: 'amount', label: e('amount', '金额'), kind: 'number', required: true },
        { key: 'voucherNo', label: e('voucherNo', '付款单号') },
        { key: 'remark', label: e('remark', '备注') },
      ],
      needs: ['payTime', 'amount'],
      amountFields: ['amount'],
      add: 'settlementPayAdd',
      columns: [
        col('payTime', e('payTimeOfPay', '付款时间'), 'time'),
        col('payMethod', e('method', '方式')),
        col('payType', e('type', '类型')),
        col('amount', e('amount', '金额'), 'amount'),
        col('voucherNo', e('voucherNo', '付款单号')),
      ],
      remove: {
        op: 'settlementPayRemove',
        title: e('removePayTitle', '撤销付款?'),
        message: e('removePay', '确定撤销此笔付款?'),
        confirm: 'confirm',
      },
    },
    {
      key: 'payReturns',
      title: e('payReturns', '付款退款'),
      addLabel: e('addPayReturn', '增付款退款'),
      dialogTitle: e('payReturns', '付款退款'),
      fields: [
        localField('returnTime', e('returnTime', '退款时间'), 'datetime-local', true),
        { key: 'returnType', label: e('type', '类型') },
        { key: 'number', label: e('number', '凭证号') },
        { key: 'amount', label: e('amount', '金额'), kind: 'number', required: true },
      ],
      needs: ['returnTime', 'amount'],
      amountFields: ['amount'],
      add: 'settlementPayReturnAdd',
      columns: [
        col('returnTime', e('returnTime', '退款时间'), 'time'),
        col('returnType', e('type', '类型')),
        col('number', e('number', '凭证号')),
        col('amount', e('amount', '金额'), 'amount'),
      ],
      remove: {
        op: 'settlementPayReturnRemove',
        title: e('removePayReturnTitle', '撤销退款?'),
        message: e('removePayReturn', '确定撤销此笔退款?'),
        confirm: 'confirm',
      },
    },
  ];
}

export const entriesOf = (detail: SettlementDetail | undefined, tab: EntryTab) =>
  (detail?.[tab.key] ?? []) as unknown as Entry[];
