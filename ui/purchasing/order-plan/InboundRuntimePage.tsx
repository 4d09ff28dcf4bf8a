// First-leg transit records: server-paged list with country, transport and warehouse filters, and
// new records whose local times go out as UTC instants.
import { useState } from 'react';
import { Button, Typography } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { errorMessage, useInvalidateList } from '../../shell/api';
import {
  FormDialog,
  ListBlock,
  WarehousePicker,
  formatDateTime,
  sendRequest,
  toast,
  useBlocksApi,
} from '../../shell/blocks';
import { INBOUND_RUNTIMES, planRequest } from '../planRequests';
import { givenFields, short, type TransitRecord } from './model';

export default function InboundRuntimePage() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const invalidate = useInvalidateList();
  const [adding, setAdding] = useState(false);
  const warehouse = (value: unknown, onChange: (v: unknown) => void) => (
    <WarehousePicker
      label={false}
      value={(value as string) || undefined}
      onChange={(id) => onChange(id ?? '')}
    />
  );

  return (
    <>
      <ListBlock<TransitRecord>
        testId="inbound-runtime"
        title={t('inboundRuntime.title', '头程时效追踪')}
        name={INBOUND_RUNTIMES}
        request={(filters, page) => planRequest('runtimeList', undefined, { ...page, ...filters })}
        paging={{ mode: 'server', pageSize: 20, pager: 'simple' }}
        texts={{
          empty: t('inboundRuntime.empty', '无数据'),
          total: t('inboundRuntime.total', '共 {{total}}'),
        }}
        filters={[
          {
            key: 'country',
            kind: 'search',
            live: true,
            width: 160,
            placeholder: t('inboundRuntime.country', '国家'),
          },
          {
            key: 'transType',
            kind: 'search',
            live: true,
            width: 160,
            placeholder: t('inboundRuntime.transType', '运输类型'),
          },
          { key: 'warehouseId', kind: 'custom', render: (value, onChange) => warehouse(value, onChange) },
        ]}
        headerActions={() => (
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setAdding(true)}>
            {t('inboundRuntime.add', '新增记录')}
          </Button>
        )}
        columns={[
          {
            key: 'shipFormId',
            label: t('inboundRuntime.col.shipForm', '发货单'),
            render: (r) => short(r.shipFormId),
          },
          { key: 'country', label: t('inboundRuntime.country', '国家') },
          { key: 'transType', label: t('inboundRuntime.col.trans', '运输') },
          {
            key: 'startTime',
            label: t('inboundRuntime.col.start', '起运'),
            render: (r) => formatDateTime(r.startTime, { missing: '-' }),
          },
          {
            key: 'endTime',
            label: t('inboundRuntime.col.end', '到货'),
            render: (r) => formatDateTime(r.endTime, { missing: '-' }),
          },
          {
            key: 'durationDays',
            label: t('inboundRuntime.col.duration', '时长(天)'),
            render: (r) => <Typography.Text strong>{r.durationDays ?? '-'}</Typography.Text>,
          },
        ]}
      />
      <FormDialog
        open={adding}
        title={t('inboundRuntime.dialogTitle', '新增头程时效记录')}
        submitText={t('inboundRuntime.save', '保存')}
        idPrefix="inbound-runtime"
        fields={[
          { key: 'shipFormId', label: t('inboundRuntime.shipFormId', '发货单 ID(可选)') },
          { key: 'transType', label: t('inboundRuntime.transType', '运输类型') },
          { key: 'country', label: t('inboundRuntime.country', '国家') },
          {
            key: 'warehouseId',
            label: t('inboundRuntime.warehouse', '仓库'),
            kind: 'custom',
            render: ({ value, onChange }) => warehouse(value, onChange),
          },
          // The date-time fields hold UTC instants of the local times picked.
          { key: 'startTime', label: t('inboundRuntime.startTime', '起运时间'), kind: 'datetime' },
          { key: 'endTime', label: t('inboundRuntime.endTime', '到货时间'), kind: 'datetime' },
          { key: 'remark', label: t('inboundRuntime.remark', '备注'), kind: 'textarea', full: true },
        ]}
        onSubmit={async (v) => {
          try {
            await sendRequest(api, planRequest('runtimeAdd', undefined, givenFields(v)));
          } catch (e) {
            toast.error(errorMessage(e));
            throw e;
          }
          toast.success(t('inboundRuntime.saved', '保存成功'));
          void invalidate(INBOUND_RUNTIMES);
        }}
        onClose={() => setAdding(false)}
      />
    </>
  );
}
