// The list's two side dialogs: pay dates pasted from a sheet, and the due-date analysis by month.
import { Alert, Button, Input, Modal, Typography } from 'antd';
import { useQuery } from '@tanstack/react-query';
import { DataTable, FormDialog, errorText, toast } from '../../shell/blocks';
import { MONO, useSend } from '../common';
import { alibabaRequest } from '../requests';
import { parsePayDateLines } from './model';
import { amountText, useSettlementText } from './parts';

export function PayDatesDialog({
  open,
  onClose,
  onDone,
}: {
  open: boolean;
  onClose: () => void;
  onDone: () => void;
}) {
  const text = useSettlementText();
  const send = useSend();
  return (
    <FormDialog
      open={open}
      title={text('payDates', '批量回填付款日')}
      idPrefix="pay-dates"
      fields={[
        {
          key: 'lines',
          label: text('payDatesHint', '每行格式:orderId,YYYY-MM-DD'),
          kind: 'custom',
          full: true,
          render: ({ value, onChange, id }) => (
            <Input.TextArea
              id={id}
              rows={8}
              style={MONO}
              placeholder={'O00000001234,2026-05-20\nO00000001235,2026-05-20'}
              value={(value as string) ?? ''}
              onChange={(e) => onChange(e.target.value)}
            />
          ),
        },
      ]}
      columns={1}
      validate={(v) =>
        parsePayDateLines(String(v.lines ?? '')).length ? null : text('noLines', '请输入有效行')
      }
      submitText={text('submit', '提交')}
      cancelText={text('cancel', '取消')}
      onClose={onClose}
      onSubmit={async (v) => {
        const rows = parsePayDateLines(String(v.lines ?? ''));
        try {
          const answer = (await send(alibabaRequest('settlementPayDates', undefined, { rows }))) as {
            updated?: number;
            missing?: string[];
          };
          toast.success(
            text('payDatesDone', '更新 {{n}} 条,缺失 {{m}} 条', {
              n: answer?.updated ?? 0,
              m: answer?.missing?.length ?? 0,
            }),
          );
          onDone();
        } catch (e) {
          toast.error(errorText(e));
          throw e;
        }
      }}
    />
  );
}

interface MonthRow {
  month: string;
  amount?: number;
  paid?: number;
  unpaid?: number;
}

export function DueDateDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const text = useSettlementText();
  const send = useSend();
  const query = useQuery({
    queryKey: ['alibaba-settlements-due-date'],
    queryFn: async () =>
      ((await send(alibabaRequest('settlementDueDate'))) as { byMonth?: MonthRow[] }).byMonth ?? [],
    enabled: open,
    retry: false,
  });
  return (
    <Modal
      open={open}
      title={text('dueDateTitle', '账期分析(按月聚合)')}
      onCancel={onClose}
      footer={<Button onClick={onClose}>{text('close', '关闭')}</Button>}
      width={640}
    >
      {query.isError && (
        <Alert
          type="error"
          showIcon
          message={errorText(query.error)}
          action={<Button onClick={() => void query.refetch()}>{text('retry', '重试')}</Button>}
        />
      )}
      <DataTable<MonthRow>
        rows={query.data ?? []}
        rowKey={(r) => r.month}
        loading={query.isFetching}
        size="small"
        empty={query.isError ? ' ' : text('noData', '无数据')}
        columns={[
          { key: 'month', label: text('month', '月份'), render: (r) => <span style={MONO}>{r.month}</span> },
          {
            key: 'amount',
            label: text('col.amount', '应付'),
            align: 'right',
            render: (r) => amountText(r.amount),
          },
          { key: 'paid', label: text('col.paid', '已付'), align: 'right', render: (r) => amountText(r.paid) },
          {
            key: 'unpaid',
            label: text('col.unpaid', '未付'),
            align: 'right',
            render: (r) =>
              (r.unpaid ?? 0) > 0 ? (
                <Typography.Text strong type="warning">
                  {amountText(r.unpaid)}
                </Typography.Text>
              ) : (
                amountText(r.unpaid)
              ),
          },
        ]}
      />
    </Modal>
  );
}
