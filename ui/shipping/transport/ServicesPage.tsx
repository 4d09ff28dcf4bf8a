// "/transportation/services": the ZhiHui logistics service settings per logistics company.
import { useState } from 'react';
import { Button, Input, Tag } from 'antd';
import { CheckCircleOutlined, CloseCircleOutlined } from '@ant-design/icons';
import { joinPath, useInvalidateList } from '../../shell/api';
import { failureParts, sendRequest, toast, useBlocksApi, type TableColumn } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest, shipRequests } from '../requests';
import { ActiveToggle } from './ActiveToggle';
import { dash } from './kinds';
import { EDITING, type RegisterField } from './mapping';
import { TransportRegister } from './TransportRegister';
import { useCompanies } from './useCompanies';

interface ServiceConfig {
  id: string;
  companyId?: string;
  serviceName?: string;
  provider?: string;
  appKey?: string;
  endpoint?: string;
  remark?: string;
  lastTestOk?: boolean | null;
  isActive?: boolean;
}

const LIST = 'transport-services';
/** The provider's public interface address, the default of a new configuration. */
export const ZHIHUI_ENDPOINT = 'https://open.zhihui-logistics.com/api';

function TestButton({ service }: { service: ServiceConfig }) {
  const text = useShipText();
  const api = useBlocksApi();
  const invalidate = useInvalidateList();
  const [busy, setBusy] = useState(false);
  const test = async () => {
    setBusy(true);
    try {
      const answer = (await sendRequest(api, shipRequest('serviceTest', { id: service.id }, {}))) as {
        ok?: boolean;
        message?: string;
      } | null;
      if (answer?.ok === false)
        toast.error(answer.message || text('transService.testConnFailed', 'Connection failed'));
      else toast.success(text('transService.testPassed', 'Connection test passed'));
      await invalidate(LIST);
    } catch (e) {
      const { status, body } = failureParts(e);
      toast.error(`${text('transService.testFailed', 'Test failed')}: ${status} ${body}`.trim());
    } finally {
      setBusy(false);
    }
  };
  return (
    <Button size="small" loading={busy} onClick={() => void test()}>
      {text('transService.test', 'Test')}
    </Button>
  );
}

export default function ServicesPage() {
  const text = useShipText();
  const companies = useCompanies();
  const collection = shipRequests.serviceCreate.path;
  const columns: TableColumn<ServiceConfig>[] = [
    { key: 'serviceName', label: text('transService.col.name', 'Service Name') },
    {
      key: 'provider',
      label: text('transService.col.provider', 'Provider'),
      render: (r) => <Tag>{dash(r.provider)}</Tag>,
    },
    { key: 'appKey', label: text('transService.col.appKey', 'App Key'), render: (r) => dash(r.appKey) },
    {
      key: 'endpoint',
      label: text('transService.col.endpoint', 'Endpoint'),
      render: (r) => dash(r.endpoint),
    },
    {
      key: 'lastTestOk',
      label: text('transService.col.connection', 'Connection Status'),
      render: (r) =>
        r.lastTestOk == null ? (
          <Tag>{text('transService.notTested', 'Not tested')}</Tag>
        ) : r.lastTestOk ? (
          <Tag color="success" icon={<CheckCircleOutlined />}>
            {text('transService.ok', 'OK')}
          </Tag>
        ) : (
          <Tag color="error" icon={<CloseCircleOutlined />}>
            {text('transService.error', 'Error')}
          </Tag>
        ),
    },
    {
      key: 'isActive',
      label: text('transService.col.enabled', 'Enabled'),
      render: (r) => <ActiveToggle active={r.isActive} path={joinPath(collection, r.id)} listName={LIST} />,
    },
  ];
  const fields: RegisterField[] = [
    {
      key: 'companyId',
      write: 'transcompanyId',
      label: text('transService.form.company', 'Logistics Company'),
      kind: 'select',
      required: true,
      lockedOnEdit: true,
      options: companies.map((c) => ({ value: c.id, label: c.companyName || c.id })),
    },
    {
      key: 'serviceName',
      label: text('transService.form.name', 'Service Name'),
      required: true,
      default: '智汇物流',
    },
    {
      key: 'provider',
      write: 'config.provider',
      label: text('transService.form.provider', 'Provider ID'),
      default: 'zhihui',
    },
    { key: 'appKey', write: 'apiKey', label: text('transService.form.appKey', 'App Key') },
    {
      key: 'appSecret',
      write: 'config.appSecret',
      keepWhenEmpty: true,
      label: text('transService.form.appSecret', 'App Secret'),
      kind: 'custom',
      render: ({ value, onChange, id, values }) => (
        <Input.Password
          id={id}
          autoComplete="new-password"
          value={(value as string) ?? ''}
          placeholder={
            values[EDITING] ? text('transService.secretHint', 'Leave empty to keep unchanged') : undefined
          }
          onChange={(e) => onChange(e.target.value)}
        />
      ),
    },
    {
      key: 'endpoint',
      write: 'apiEndpoint',
      label: text('transService.form.endpoint', 'Endpoint'),
      default: ZHIHUI_ENDPOINT,
    },
    {
      key: 'remark',
      write: 'config.remark',
      label: text('transService.form.remark', 'Remark'),
      kind: 'textarea',
      full: true,
    },
  ];
  return (
    <TransportRegister<ServiceConfig>
      title={text('transService.title', 'ZhiHui Logistics Services')}
      description={text(
        'transService.note',
        'After configuring credentials for third-party logistics services such as ZhiHui, you can use their online booking and tracking capabilities in shipment orders / freight quotes. appSecret is write-only and not displayed; leave empty when editing to keep it unchanged.',
      )}
      name={LIST}
      idPrefix="service"
      texts={{
        create: text('transService.create', 'Add Service Config'),
        newTitle: text('transService.newTitle', 'Add Service Config'),
        editTitle: text('transService.editTitle', 'Edit Service Config'),
        empty: text('transService.empty', 'No service configs'),
      }}
      list={{ path: shipRequests.serviceList.path }}
      perCompany={shipRequests.serviceList}
      paging={{ mode: 'none' }}
      collection={collection}
      columns={columns}
      fields={fields}
      requiredMessage={(f) =>
        f.key === 'companyId'
          ? text('transService.companyRequired', 'Please choose a logistics company')
          : text('transService.nameRequired', 'Service name is required')
      }
      rowActions={(r) => <TestButton service={r} />}
      deleteConfirm={(r) => ({
        title: text('transService.confirmDeleteTitle', '删除物流服务?'),
        message: text('transService.confirmDelete', 'Confirm delete service config {{name}}?', {
          name: r.serviceName,
        }),
      })}
    />
  );
}
