// One settlement statement: its figures and the four entry tabs with their add dialogs and removals.
import { useMemo, useState } from 'react';
import { Alert, Button, Descriptions, Spin, Tabs } from 'antd';
import { DeleteOutlined } from '@ant-design/icons';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useNavigate, useParams } from 'react-router';
import {
  DataTable,
  FormDialog,
  PageFrame,
  PageHeader,
  RowIconButton,
  buildBody,
  confirm,
  errorText,
  firstMissing,
  formatLocalDate,
  toast,
  useShared,
  type TableColumn,
} from '../../shell/blocks';
import { useSend } from '../common';
import { alibabaRequest } from '../requests';
import { paidOf, type SettlementDetail } from './model';
import { entriesOf, entryTabs, type EntryTab } from './entryTabs';
import { SETTLEMENTS_LIST, UnpaidChip, amountText, negativeAmount, useSettlementText } from './parts';

type Entry = { id: string } & Record<string, unknown>;

export default function SettlementPage() {
  const { id = '' } = useParams();
  const text = useSettlementText();
  const shared = useShared();
  const send = useSend();
  const navigate = useNavigate();
  const client = useQueryClient();
  const tabs = useMemo(() => entryTabs(text), [text]);
  const [adding, setAdding] = useState<EntryTab | null>(null);
  const query = useQuery({
    queryKey: ['alibaba-settlement', id],
    queryFn: async () => (await send(alibabaRequest('settlementDetail', { id }))) as SettlementDetail,
    retry: false,
  });
  const reload = async () => {
    await query.refetch();
    void client.invalidateQueries({ queryKey: [SETTLEMENTS_LIST] });
  };
  const detail = query.data;
  const st = detail?.settlement;

  const remove = async (tab: EntryTab, entry: Entry) => {
    if (!tab.remove) return;
    const ok = await confirm({
      kind: 'danger',
      title: tab.remove.title,
      message: tab.remove.message,
      confirmText: shared(tab.remove.confirm === 'delete' ? 'actions.delete' : 'actions.confirm'),
    });
    if (!ok) return;
    try {
      await send(alibabaRequest(tab.remove.op, { id, entryId: entry.id }));
      await reload();
    } catch (e) {
      toast.error(errorText(e));
    }
  };

  const columnsOf = (tab: EntryTab): TableColumn<Entry>[] =>
    tab.remove
      ? [
          ...tab.columns,
          {
            key: '__actions',
            label: text('col.actions', '操作'),
            render: (entry) => (
              <RowIconButton
                icon={<DeleteOutlined />}
                label={tab.remove?.title}
                onClick={() => void remove(tab, entry)}
              />
            ),
          },
        ]
      : tab.columns;

  const title = `${text('statement', '对账单')} ${st?.alibabaAccount || id.slice(0, 8)}`;
  return (
    <PageFrame>
      <PageHeader
        title={title}
        actions={
          <>
            <Button onClick={() => navigate('/alibaba/settlements')}>{text('back', '返回')}</Button>
            <Button onClick={() => void query.refetch()} disabled={query.isFetching}>
              {shared('actions.refresh')}
            </Button>
          </>
        }
      />
      {query.isError && (
        <Alert
          type="error"
          showIcon
          style={{ marginBottom: 12 }}
          message={errorText(query.error)}
          action={<Button onClick={() => void query.refetch()}>{text('retry', '重试')}</Button>}
        />
      )}
      {query.isPending && <Spin style={{ display: 'block', margin: 48 }} />}
      {st && detail && (
        <>
          <Descriptions size="small" bordered column={4} data-testid="settlement-summary">
            <Descriptions.Item label={text('col.account', '账号')}>
              {st.alibabaAccount || '-'}
            </Descriptions.Item>
            <Descriptions.Item label={text('col.postDate', '账期')}>
              {formatLocalDate(st.postDate, { missing: '-' })}
            </Descriptions.Item>
            <Descriptions.Item label={text('col.amount', '应付')}>{amountText(st.amount)}</Descriptions.Item>
            <Descriptions.Item label={text('col.paid', '已付')}>{amountText(paidOf(st))}</Descriptions.Item>
            <Descriptions.Item label={text('orderReturnAmount', '订单退款')}>
              {amountText(st.returnAmount)}
            </Descriptions.Item>
            <Descriptions.Item label={text('payReturnAmount', '付款退款')}>
              {amountText(st.payReturnAmount)}
            </Descriptions.Item>
            <Descriptions.Item label={text('col.unpaid', '未付')}>
              <UnpaidChip settlement={st} />
            </Descriptions.Item>
            <Descriptions.Item label={text('col.payDate', '最后付款日')}>
              {formatLocalDate(st.payDate, { missing: '-' })}
            </Descriptions.Item>
          </Descriptions>
          <Tabs
            style={{ marginTop: 16 }}
            items={tabs.map((tab) => ({
              key: tab.key,
              label: `${tab.title} (${entriesOf(detail, tab).length})`,
              children: (
                <>
                  <Button style={{ marginBottom: 8 }} onClick={() => setAdding(tab)}>
                    {tab.addLabel}
                  </Button>
                  <DataTable<Entry>
                    rows={entriesOf(detail, tab)}
                    columns={columnsOf(tab)}
                    rowKey={(e) => e.id}
                    size="small"
                    empty={text('noData', '无数据')}
                  />
                </>
              ),
            }))}
          />
        </>
      )}
      <FormDialog
        open={adding != null}
        title={adding?.dialogTitle}
        fields={adding?.fields ?? []}
        idPrefix={`entry-${adding?.key ?? ''}`}
        submitText={text('add', '添加')}
        cancelText={text('cancel', '取消')}
        validate={(v) => {
          const missing = adding && firstMissing(adding.fields, v);
          if (missing) return text('missing', '请填写{{field}}', { field: missing.label });
          return negativeAmount(v, adding?.amountFields ?? [], text('negative', '金额和数量不能为负数'));
        }}
        onClose={() => setAdding(null)}
        onSubmit={async (v) => {
          if (!adding) return;
          try {
            await send(alibabaRequest(adding.add, { id }, buildBody(adding.fields, v, { trim: true })));
          } catch (e) {
            toast.error(errorText(e));
            throw e;
          }
          toast.success(text('saved', '保存成功'));
          await reload();
        }}
      />
    </PageFrame>
  );
}
