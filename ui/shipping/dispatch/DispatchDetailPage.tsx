// "/dispatch-oversea/forms/:id": a dispatch form with its entries, boxes and logistics record.
import { useState } from 'react';
import { Alert, Button, Descriptions, Flex, Modal, Segmented, Spin } from 'antd';
import { ArrowLeftOutlined, ReloadOutlined } from '@ant-design/icons';
import { useQuery } from '@tanstack/react-query';
import { useNavigate, useParams } from 'react-router';
import {
  PageFrame,
  PageHeader,
  StatusActionButtons,
  errorText,
  formatDateTime,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
  useSharedText,
} from '../../shell/blocks';
import { errorMessage } from '../../shell/api';
import { shipRequest, type ShipOperation } from '../requests';
import { AuditChip } from './AuditChip';
import { BoxesTab } from './BoxesTab';
import { EntriesTab } from './EntriesTab';
import { LogisticsTab } from './LogisticsTab';
import { auditOf, formName, head, useDispatchText, type DispatchDetail } from './dispatch';
import { reviewActions } from './review';

const DATA_BUTTONS: { op: ShipOperation; label: [string, string]; title: [string, string] }[] = [
  { op: 'dispatchBoxLabel', label: ['data.boxLabel', '箱单'], title: ['data.boxLabel', '箱单'] },
  {
    op: 'dispatchPdfPayload',
    label: ['data.pdf', 'PDF 发货单'],
    title: ['data.pdfTitle', 'PDF 发货单(数据)'],
  },
  { op: 'dispatchArrivalRecord', label: ['data.arrival', '到货记录'], title: ['data.arrival', '到货记录'] },
  { op: 'dispatchShipLine', label: ['data.shipLine', '物流线路'], title: ['data.shipLine', '物流线路'] },
];

export default function DispatchDetailPage() {
  const { id = '' } = useParams();
  const text = useDispatchText();
  const shared = useShared();
  const sharedText = useSharedText();
  const api = useBlocksApi();
  const navigate = useNavigate();
  const [shown, setShown] = useState<{ title: string; json: string } | null>(null);
  const [tab, setTab] = useState<'entries' | 'boxes' | 'trans'>('entries');
  const query = useQuery({
    queryKey: ['dispatch-oversea-detail', id],
    queryFn: () => sendRequest(api, shipRequest('dispatchGet', { id })) as Promise<DispatchDetail>,
    retry: false,
  });
  const reload = async () => {
    await query.refetch();
  };
  if (query.isPending) return <Spin style={{ margin: 48 }} />;
  if (query.isError || !query.data)
    return (
      <PageFrame>
        <Alert
          type="error"
          showIcon
          message={errorText(query.error)}
          action={<Button onClick={() => void reload()}>{sharedText('actions.retry', '重试')}</Button>}
        />
      </PageFrame>
    );
  const detail = query.data;
  const form = detail.form;
  const changeable = auditOf(form) !== 2;
  const review = reviewActions(text, api, {
    approve: text('approve', '审核通过'),
    approved: text('approve', '审核通过'),
    icons: false,
  });

  const showData = async (op: ShipOperation, title: string) => {
    try {
      const answer = await sendRequest(api, shipRequest(op, { id }));
      setShown({ title, json: JSON.stringify(answer, null, 2) });
    } catch (e) {
      toast.error(errorMessage(e));
    }
  };

  return (
    <PageFrame>
      <PageHeader
        title={text('detailTitle', '调拨单 {{no}}', { no: formName(form) })}
        actions={
          <Flex gap={8} wrap>
            <Button icon={<ArrowLeftOutlined />} onClick={() => navigate('/dispatch-oversea/forms')}>
              {text('back', '返回')}
            </Button>
            <Button icon={<ReloadOutlined />} onClick={() => void reload()}>
              {shared('actions.refresh')}
            </Button>
            <StatusActionButtons decl={review} record={form} onDone={() => void reload()} />
            {DATA_BUTTONS.map((b) => (
              <Button key={b.op} onClick={() => void showData(b.op, text(...b.title))}>
                {text(...b.label)}
              </Button>
            ))}
          </Flex>
        }
      />
      <Descriptions size="small" bordered column={{ xs: 1, sm: 2, lg: 4 }} style={{ marginBottom: 16 }}>
        <Descriptions.Item label={text('status', '状态')}>
          <AuditChip status={form.auditStatus} />
        </Descriptions.Item>
        <Descriptions.Item label={text('fromWarehouse', '出库仓')}>
          {head(form.fromWarehouseId, 12)}
        </Descriptions.Item>
        <Descriptions.Item label={text('toWarehouse', '目标仓')}>
          {head(form.toWarehouseId, 12)}
        </Descriptions.Item>
        <Descriptions.Item label={text('country', '国家')}>{form.country || '-'}</Descriptions.Item>
        <Descriptions.Item label={text('col.boxNum', '箱数')}>{form.boxNum ?? 0}</Descriptions.Item>
        <Descriptions.Item label={text('creator', '创建人')}>{head(form.creator, 8)}</Descriptions.Item>
        <Descriptions.Item label={text('createTime', '创建时间')}>
          {formatDateTime(form.createDate, { missing: '-' })}
        </Descriptions.Item>
        <Descriptions.Item label={text('arrivalTime', '到货时间')}>
          {formatDateTime(form.arrivalTime, { missing: '-' })}
        </Descriptions.Item>
      </Descriptions>
      {/* A segmented switch rather than tabs: the page already sits in the shell's tab panel. */}
      <Segmented
        style={{ marginBottom: 12 }}
        value={tab}
        onChange={(v) => setTab(v as typeof tab)}
        options={[
          { value: 'entries', label: text('tab.entries', '明细 ({{n}})', { n: detail.entries.length }) },
          { value: 'boxes', label: text('tab.boxes', '装箱 ({{n}})', { n: detail.boxes.length }) },
          { value: 'trans', label: text('tab.trans', '物流') },
        ]}
      />
      {tab === 'entries' && (
        <EntriesTab formId={id} entries={detail.entries} changeable={changeable} onSaved={reload} />
      )}
      {tab === 'boxes' && (
        <BoxesTab formId={id} boxes={detail.boxes} changeable={changeable} onChanged={reload} />
      )}
      {tab === 'trans' && <LogisticsTab formId={id} trans={detail.trans} onSaved={reload} />}
      <Modal
        open={shown !== null}
        title={shown?.title}
        onCancel={() => setShown(null)}
        footer={<Button onClick={() => setShown(null)}>{text('close', '关闭')}</Button>}
        width={720}
      >
        <pre data-testid="dispatch-data" style={{ maxHeight: '60vh', overflow: 'auto', margin: 0 }}>
          {shown?.json}
        </pre>
      </Modal>
    </PageFrame>
  );
}
