// 1688 settlement statements: the list with its filters, creation, batch pay dates, CSV export and
// the due-date analysis.
import { useState } from 'react';
import { Button, Checkbox, Input } from 'antd';
import { EyeOutlined } from '@ant-design/icons';
import { useNavigate } from 'react-router';
import {
  FormDialog,
  ListBlock,
  RowIconButton,
  errorText,
  formatLocalDate,
  toast,
  type ListContext,
  type ListFilter,
  type TableColumn,
} from '../../shell/blocks';
import { saveBlob } from '../../shell/api';
import { csvBlob } from '../../shell/blocks';
import { useSend } from '../common';
import { alibabaRequest } from '../requests';
import { paidOf, settlementCsv, settlementCsvName, type Settlement, type SettlementExport } from './model';
import {
  SETTLEMENTS_LIST,
  UnpaidChip,
  amountText,
  localField,
  negativeAmount,
  numberOf,
  useSettlementText,
} from './parts';
import { DueDateDialog, PayDatesDialog } from './listDialogs';

type Ctx = ListContext<Settlement>;

export default function SettlementsPage() {
  const text = useSettlementText();
  const send = useSend();
  const navigate = useNavigate();
  const [dialog, setDialog] = useState<{ kind: 'create' | 'payDates' | 'dueDate'; ctx: Ctx } | null>(null);
  const open = (kind: 'create' | 'payDates' | 'dueDate') => (ctx: Ctx) => setDialog({ kind, ctx });
  const close = () => setDialog(null);
  const openStatement = (id: string) => navigate(`/alibaba/settlements/${encodeURIComponent(id)}`);

  const exportCsv = async () => {
    try {
      const answer = (await send(alibabaRequest('settlementExport'))) as SettlementExport;
      saveBlob(csvBlob(settlementCsv(answer)), settlementCsvName(answer));
      toast.success(text('exported', '导出完成'));
    } catch (e) {
      toast.error(errorText(e));
    }
  };

  const filters: ListFilter[] = [
    { key: 'alibabaAccount', kind: 'search', placeholder: text('filter.account', '账号'), width: 180 },
    ...(['postDateFrom', 'postDateTo'] as const).map((key): ListFilter => ({
      key,
      kind: 'custom',
      live: false,
      render: (value, onChange) => (
        <Input
          type="date"
          aria-label={key === 'postDateFrom' ? text('filter.from', '账期起') : text('filter.to', '账期止')}
          style={{ width: 160 }}
          value={(value as string) ?? ''}
          onChange={(e) => onChange(e.target.value)}
        />
      ),
    })),
    {
      key: 'hasUnpaid',
      kind: 'custom',
      live: true,
      render: (value, onChange) => (
        <Checkbox checked={value === true} onChange={(e) => onChange(e.target.checked ? true : '')}>
          {text('filter.unpaid', '仅未付清')}
        </Checkbox>
      ),
    },
  ];

  const columns: TableColumn<Settlement>[] = [
    { key: 'alibabaAccount', label: text('col.account', '账号'), render: (s) => s.alibabaAccount || '-' },
    {
      key: 'postDate',
      label: text('col.postDate', '账期'),
      render: (s) => formatLocalDate(s.postDate, { missing: '-' }),
    },
    { key: 'amount', label: text('col.amount', '应付'), align: 'right', render: (s) => amountText(s.amount) },
    { key: 'paid', label: text('col.paid', '已付'), align: 'right', render: (s) => amountText(paidOf(s)) },
    {
      key: 'returnAmount',
      label: text('col.return', '退款'),
      align: 'right',
      render: (s) => amountText(s.returnAmount),
    },
    { key: 'unpaid', label: text('col.unpaid', '未付'), render: (s) => <UnpaidChip settlement={s} /> },
    {
      key: 'payDate',
      label: text('col.payDate', '最后付款日'),
      render: (s) => formatLocalDate(s.payDate, { missing: '-' }),
    },
  ];

  return (
    <>
      <ListBlock<Settlement>
        testId="settlements"
        title={text('title', '1688 对账单')}
        name={SETTLEMENTS_LIST}
        request={(filters, page) => alibabaRequest('settlementList', undefined, { ...filters, ...page })}
        paging={{ mode: 'server', pageSize: 20 }}
        filters={filters}
        texts={{
          empty: text('empty', '暂无对账单'),
          search: text('query', '查询'),
          total: text('total', '共 {{total}} 条'),
        }}
        columns={columns}
        rowActions={(s) => (
          <RowIconButton
            icon={<EyeOutlined />}
            label={text('open', '查看')}
            onClick={() => openStatement(s.id)}
          />
        )}
        headerActions={(ctx) => (
          <>
            <Button onClick={() => open('payDates')(ctx)}>{text('payDates', '批量回填付款日')}</Button>
            <Button onClick={exportCsv}>{text('exportCsv', '导出 CSV')}</Button>
            <Button onClick={() => open('dueDate')(ctx)}>{text('dueDate', '账期分析')}</Button>
          </>
        )}
        menus={{ create: [{ key: 'create', label: text('create', '新建对账单'), run: open('create') }] }}
      />
      <FormDialog
        open={dialog?.kind === 'create'}
        title={text('create', '新建对账单')}
        idPrefix="settlement"
        fields={[
          { key: 'alibabaAccount', label: text('field.account', '账号') },
          localField('postDate', text('field.postDate', '账期日'), 'date'),
          { key: 'amount', label: text('field.amount', '应付金额'), kind: 'number' },
          { key: 'quantity', label: text('field.quantity', '订单数'), kind: 'number' },
          { key: 'remark', label: text('field.remark', '备注'), full: true },
        ]}
        validate={(v) => negativeAmount(v, ['amount', 'quantity'], text('negative', '金额和数量不能为负数'))}
        submitText={text('createBtn', '创建')}
        cancelText={text('cancel', '取消')}
        onClose={close}
        onSubmit={async (v) => {
          const body: Record<string, unknown> = {
            alibabaAccount: String(v.alibabaAccount ?? '').trim(),
            amount: numberOf(v.amount),
            quantity: numberOf(v.quantity),
            orders: [],
          };
          if (v.postDate) body.postDate = v.postDate;
          if (String(v.remark ?? '').trim()) body.remark = String(v.remark).trim();
          let answer: { settlement?: { id?: string } };
          try {
            answer = (await send(alibabaRequest('settlementCreate', undefined, body))) as typeof answer;
          } catch (e) {
            toast.error(errorText(e));
            throw e;
          }
          toast.success(text('created', '创建成功'));
          void dialog?.ctx.reload();
          if (answer?.settlement?.id) openStatement(answer.settlement.id);
        }}
      />
      <PayDatesDialog
        open={dialog?.kind === 'payDates'}
        onClose={close}
        onDone={() => void dialog?.ctx.reload()}
      />
      <DueDateDialog open={dialog?.kind === 'dueDate'} onClose={close} />
    </>
  );
}
