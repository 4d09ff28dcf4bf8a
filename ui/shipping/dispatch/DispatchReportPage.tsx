// "/dispatch-oversea/report": the freight of the dispatch forms by form, by SKU and by country.
import { useState } from 'react';
import { Alert, Button, DatePicker, Flex, Input, Segmented, Spin, Typography } from 'antd';
import { ReloadOutlined } from '@ant-design/icons';
import { useQuery } from '@tanstack/react-query';
import dayjs from 'dayjs';
import {
  DataTable,
  FieldFrame,
  PageFrame,
  PageHeader,
  WarehousePicker,
  appliedOf,
  failureParts,
  sendRequest,
  useBlocksApi,
  useShared,
  useSharedText,
  type FilterValues,
} from '../../shell/blocks';
import { shipRequest } from '../requests';
import { useDispatchText } from './dispatch';
import { reportTabs, type ReportTab } from './reportTabs';

function ReportView({
  tab,
  filters,
  text,
}: {
  tab: ReportTab;
  filters: FilterValues;
  text: ReturnType<typeof useDispatchText>;
}) {
  const api = useBlocksApi();
  const sharedText = useSharedText();
  const decl = reportTabs(text)[tab];
  const body = tab === 'country' ? { ...filters, groupBy: 'country' } : filters;
  // Each tab asks again whenever it is shown; a failure shows no figures of an earlier load.
  const query = useQuery({
    queryKey: ['dispatch-oversea-report', tab, body],
    queryFn: () => sendRequest(api, shipRequest(decl.op, undefined, body)),
    retry: false,
    gcTime: 0,
    staleTime: 0,
  });
  if (query.isError) {
    const { status, body: message } = failureParts(query.error);
    return (
      <Alert
        type="error"
        showIcon
        data-testid="report-failure"
        message={`${text('report.loadFailed', '报表加载失败')}: ${status} ${message}`.trim()}
        action={
          <Button size="small" onClick={() => void query.refetch()}>
            {sharedText('actions.retry', '重试')}
          </Button>
        }
      />
    );
  }
  if (query.isPending) return <Spin />;
  const rows = decl.rows(query.data);
  return (
    <Flex vertical gap={8}>
      {decl.summary?.(query.data)}
      {query.isFetching && <Spin size="small" />}
      {rows.length === 0 ? (
        <Typography.Text type="secondary">{text('report.empty', '无数据')}</Typography.Text>
      ) : (
        <DataTable
          rows={rows}
          columns={decl.columns}
          rowKey={(r) => decl.rowKey(r, rows.indexOf(r))}
          size="small"
        />
      )}
    </Flex>
  );
}

export default function DispatchReportPage() {
  const text = useDispatchText();
  const shared = useShared();
  const [draft, setDraft] = useState<FilterValues>({});
  const [applied, setApplied] = useState<FilterValues>({});
  const [tab, setTab] = useState<ReportTab>('detail');
  const [round, setRound] = useState(0);
  const set = (key: string, value: unknown) => setDraft((d) => ({ ...d, [key]: value }));
  const apply = () => {
    setApplied(appliedOf(draft));
    setRound((r) => r + 1);
  };
  const date = (key: string, label: string) => (
    <FieldFrame label={label} htmlFor={`report-${key}`}>
      <DatePicker
        id={`report-${key}`}
        value={draft[key] ? dayjs(draft[key] as string) : null}
        onChange={(d) => set(key, d ? d.format('YYYY-MM-DD') : '')}
      />
    </FieldFrame>
  );
  const tabs = reportTabs(text);
  return (
    <PageFrame>
      <PageHeader
        title={text('report.title', '海外仓调拨运费报表')}
        actions={
          <Button icon={<ReloadOutlined />} onClick={apply}>
            {shared('actions.refresh')}
          </Button>
        }
      />
      <Flex gap={12} wrap align="flex-end" style={{ marginBottom: 12 }}>
        {date('dateFrom', text('report.dateFrom', '起始日期'))}
        {date('dateTo', text('report.dateTo', '截止日期'))}
        <FieldFrame label={text('country', '国家')} htmlFor="report-country">
          <Input
            id="report-country"
            value={(draft.country as string) ?? ''}
            onChange={(e) => set('country', e.target.value)}
            style={{ width: 120 }}
          />
        </FieldFrame>
        <div style={{ width: 220 }}>
          <WarehousePicker
            label={text('fromWarehouse', '出库仓')}
            value={(draft.fromWarehouseId as string) || null}
            onChange={(id) => set('fromWarehouseId', id ?? '')}
          />
        </div>
        <div style={{ width: 220 }}>
          <WarehousePicker
            label={text('toWarehouse', '目标仓')}
            value={(draft.toWarehouseId as string) || null}
            onChange={(id) => set('toWarehouseId', id ?? '')}
          />
        </div>
        <Button type="primary" onClick={apply}>
          {text('query', '查询')}
        </Button>
      </Flex>
      <Segmented
        style={{ marginBottom: 12 }}
        value={tab}
        onChange={(v) => setTab(v as ReportTab)}
        options={(Object.keys(tabs) as ReportTab[]).map((k) => ({ value: k, label: tabs[k].label }))}
      />
      <ReportView key={`${tab}-${round}`} tab={tab} filters={applied} text={text} />
    </PageFrame>
  );
}
