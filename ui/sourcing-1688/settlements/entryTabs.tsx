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
  const t = (key: string, zh: string) => text(`entry.${key}`, zh);
  return [
    {
      key: 'orders',
      title: t('orders', '关联订单'),
      addLabel: t('orders', '关联订单'),
      dialogTitle: t('orders', '关联订单'),
      fields: [
        { key: 'orderId', label: t('orderId', '订单号'), required: true },
        { key: 'name', label: t('goodsName', '商品名') },
        { key: 'payAmount', label: t('payAmount', '支付金额'), kind: 'number' },
        localField('payTime', t('payTime', '支付时间'), 'datetime-local'),
        { key: 'payType', label: t('payType', '支付方式') },
      ],
      needs: ['orderId'],
      amountFields: ['payAmount'],
      add: 'settlementOrderAdd',
      columns: [
        col('orderId', t('orderId', '订单号')),
        col('name', t('goodsName', '商品名')),
        col('payAmount', t('payAmount', '支付金额'), 'amount'),
        col('payTime', t('payTime', '支付时间'), 'time'),
        col('payType', t('payType', '支付方式')),
      ],
      remove: {
        op: 'settlementOrderRemove',
        title: t('removeOrderTitle', '移除订单关联?'),
        message: t('removeOrder', '确定移除该订单关联?'),
        confirm: 'delete',
      },
    },
    {
      key: 'orderReturns',
      title: t('orderReturns', '订单退款'),
      addLabel: t('addOrderReturn', '增订单退款'),
      dialogTitle: t('orderReturns', '订单退款'),
      fields: [
        { key: 'orderId', label: t('orderId', '订单号'), required: true },
        { key: 'name', label: t('goods', '商品') },
        { key: 'returnAmount', label: t('returnAmount', '退款金额'), kind: 'number', required: true },
        localField('returnTime', t('returnTime', '退款时间'), 'datetime-local', true),
        { key: 'returnType', label: t('type', '类型') },
        { key: 'returnTo', label: t('returnTo', '退到') },
      ],
      needs: ['orderId', 'returnTime', 'returnAmount'],
      amountFields: ['returnAmount'],
      add: 'settlementOrderReturnAdd',
      columns: [
        col('orderId', t('orderId', '订单号')),
        col('name', t('goods', '商品')),
        col('returnAmount', t('returnAmount', '退款金额'), 'amount'),
        col('returnTime', t('returnTime', '退款时间'), 'time'),
        col('returnType', t('type', '类型')),
      ],
    },
    {
      key: 'pays',
      title: t('pays', '付款流水'),
      addLabel: t('addPay', '增付款'),
      dialogTitle: t('addPayTitle', '增付款记录'),
      fields: [
        localField('payTime', t('payTimeOfPay', '付款时间'), 'datetime-local', true),
        { key: 'payMethod', label: t('method', '方式') },
        { key: 'payType', label: t('type', '类型') },
        { key: 'amount', label: t('amount', '金额'), kind: 'number', required: true },
        { key: 'voucherNo', label: t('voucherNo', '付款单号') },
        { key: 'remark', label: t('remark', '备注') },
      ],
      needs: ['payTime', 'amount'],
      amountFields: ['amount'],
      add: 'settlementPayAdd',
      columns: [
        col('payTime', t('payTimeOfPay', '付款时间'), 'time'),
        col('payMethod', t('method', '方式')),
        col('payType', t('type', '类型')),
        col('amount', t('amount', '金额'), 'amount'),
        col('voucherNo', t('voucherNo', '付款单号')),
      ],
      remove: {
        op: 'settlementPayRemove',
        title: t('removePayTitle', '撤销付款?'),
        message: t('removePay', '确定撤销此笔付款?'),
        confirm: 'confirm',
      },
    },
    {
      key: 'payReturns',
      title: t('payReturns', '付款退款'),
      addLabel: t('addPayReturn', '增付款退款'),
      dialogTitle: t('payReturns', '付款退款'),
      fields: [
        localField('returnTime', t('returnTime', '退款时间'), 'datetime-local', true),
        { key: 'returnType', label: t('type', '类型') },
        { key: 'number', label: t('number', '凭证号') },
        { key: 'amount', label: t('amount', '金额'), kind: 'number', required: true },
      ],
      needs: ['returnTime', 'amount'],
      amountFields: ['amount'],
      add: 'settlementPayReturnAdd',
      columns: [
        col('returnTime', t('returnTime', '退款时间'), 'time'),
        col('returnType', t('type', '类型')),
        col('number', t('number', '凭证号')),
        col('amount', t('amount', '金额'), 'amount'),
      ],
      remove: {
        op: 'settlementPayReturnRemove',
        title: t('removePayReturnTitle', '撤销退款?'),
        message: t('removePayReturn', '确定撤销此笔退款?'),
        confirm: 'confirm',
      },
    },
  ];
}

export const entriesOf = (detail: SettlementDetail | undefined, tab: EntryTab) =>
  (detail?.[tab.key] ?? []) as unknown as Entry[];
