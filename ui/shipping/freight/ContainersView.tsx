// Containers: create, list, open a container's first-leg orders, delete (after asking).
import { Button, Tag } from 'antd';
import { DeleteOutlined } from '@ant-design/icons';
import { useQueryClient } from '@tanstack/react-query';
import {
  CreateBox,
  ListBlock,
  confirm,
  formatLocalDate,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import { CONTAINER_STATUSES, labelOf, type Container } from './freight';
import { changeFailure, deleteFailure } from './failures';

export const CONTAINERS = 'freight-containers';

export function ContainersView({ openOrders }: { openOrders: (containerId?: string) => void }) {
  const text = useShipText();
  const api = useBlocksApi();
  const client = useQueryClient();
  const col = (key: string, zh: string) => text(`freight.container.${key}`, zh);
  const reload = () => client.invalidateQueries({ queryKey: [CONTAINERS] });

  const fields: FieldSpec[] = [
    { key: 'containerNo', label: col('containerNo', '柜号') },
    { key: 'vesselName', label: col('vessel', '船名') },
    { key: 'voyageNo', label: col('voyage', '航次') },
    { key: 'originPort', label: col('origin', '起运港') },
    { key: 'destinationPort', label: col('destination', '目的港') },
    { key: 'eta', label: col('eta', 'ETA'), kind: 'date' },
  ];
  const create = async (v: FormValues) => {
    const texts = ['containerNo', 'vesselName', 'voyageNo', 'originPort', 'destinationPort'];
    const body: Record<string, unknown> = Object.fromEntries(
      texts.map((k) => [k, String(v[k] ?? '').trim()]),
    );
    if (!body.containerNo) return col('needNo', '请填写柜号');
    body.remark = '';
    if (v.eta) body.eta = v.eta;
    await sendRequest(api, shipRequest('containerCreate', undefined, body));
    await reload();
  };
  const remove = async (c: Container) => {
    const ok = await confirm({
      kind: 'danger',
      confirmText: text('freight.delete', '删除'),
      title: col('deleteTitle', '删除货柜?'),
      message: text('freight.container.deleteMessage', '确定删除货柜 {{no}}?', { no: c.containerNo ?? c.id }),
    });
    if (!ok) return;
    try {
      await sendRequest(api, shipRequest('containerDelete', { id: c.id }));
      await reload();
    } catch (e) {
      toast.error(deleteFailure(text, e));
    }
  };

  const columns: TableColumn<Container>[] = [
    { key: 'containerNo', label: col('containerNo', '柜号') },
    {
      key: 'vesselName',
      label: col('vesselVoyage', '船名/航次'),
      render: (c) => (c.vesselName || '—') + (c.voyageNo ? ` / ${c.voyageNo}` : ''),
    },
    { key: 'originPort', label: col('origin', '起运港') },
    { key: 'destinationPort', label: col('destination', '目的港') },
    {
      key: 'status',
      label: col('status', '状态'),
      render: (c) =>
        c.status ? <Tag>{labelOf(text, 'containerStatus', CONTAINER_STATUSES, c.status)}</Tag> : '—',
    },
    { key: 'eta', label: col('eta', 'ETA'), render: (c) => formatLocalDate(c.eta) },
  ];

  return (
    <ListBlock<Container>
      testId="freight-containers"
      title={text('freight.containersTitle', '头程费用分摊')}
      description={text(
        'freight.containersDescription',
        '按货柜 → 头程单组织海运费 / 关税 / 杂费,并按重量·体积·数量分摊到各 ASIN,回写单位头程成本。',
      )}
      name={CONTAINERS}
      request={shipRequest('containerList')}
      paging={{ mode: 'client', pageSize: 20 }}
      columns={columns}
      headerActions={() => (
        <Button onClick={() => openOrders()}>{text('freight.allOrders', '全部头程单')}</Button>
      )}
      intro={
        <CreateBox
          title={col('newTitle', '新建货柜')}
          fields={fields}
          columns={6}
          submitLabel={text('freight.create', '新建')}
          onSubmit={create}
          failure={(e) => changeFailure(e)}
          idPrefix="container"
          testId="container-box"
        />
      }
      rowActions={(c) => (
        <>
          <Button size="small" onClick={() => openOrders(c.id)}>
            {text('freight.orders', '头程单')}
          </Button>
          <Button
            size="small"
            type="text"
            danger
            icon={<DeleteOutlined />}
            aria-label={text('freight.delete', '删除')}
            title={text('freight.delete', '删除')}
            onClick={() => void remove(c)}
          />
        </>
      )}
      texts={{
        empty: col('empty', '暂无货柜,请先新建。'),
        loadFailed: `${col('loadFailed', '加载货柜失败')}: {{status}} {{body}}`,
      }}
    />
  );
}
