// First-leg orders, of one container or of all: create, list, open the detail, delete (after asking).
import { Button, Tag } from 'antd';
import { DeleteOutlined } from '@ant-design/icons';
import { useQueryClient } from '@tanstack/react-query';
import {
  CreateBox,
  ListBlock,
  confirm,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import { ORDER_STATUSES, labelOf, type FreightOrder } from './freight';
import { changeFailure, deleteFailure } from './failures';

export const ORDERS = 'freight-orders';

export interface OrdersViewProps {
  containerId?: string;
  setContainer: (containerId?: string) => void;
  back: () => void;
  openDetail: (orderId: string) => void;
}

export function OrdersView({ containerId, setContainer, back, openDetail }: OrdersViewProps) {
  const text = useShipText();
  const api = useBlocksApi();
  const client = useQueryClient();
  const col = (key: string, zh: string) => text(`freight.order.${key}`, zh);
  const reload = () => client.invalidateQueries({ queryKey: [ORDERS] });

  const fields: FieldSpec[] = [
    { key: 'orderNo', label: col('orderNo', '头程单号') },
    { key: 'containerId', label: col('containerId', '柜号 ID') },
    { key: 'destination', label: col('destination', '目的地') },
    { key: 'currency', label: col('currency', '币种'), default: 'CNY' },
  ];
  const create = async (v: FormValues) => {
    const typed = (k: string) => String(v[k] ?? '').trim();
    if (!typed('orderNo')) return col('needNo', '请填写头程单号');
    const body: Record<string, unknown> = { orderNo: typed('orderNo'), currency: typed('currency') || 'CNY' };
    if (typed('destination')) body.destination = typed('destination');
    // An order made while the list shows one container belongs to it unless another is typed.
    const container = typed('containerId') || containerId;
    if (container) body.containerId = container;
    await sendRequest(api, shipRequest('freightOrderCreate', undefined, body));
    await reload();
  };
  const remove = async (o: FreightOrder) => {
    const ok = await confirm({
      kind: 'danger',
      confirmText: text('freight.delete', '删除'),
      title: col('deleteTitle', '删除头程单?'),
      message: text('freight.order.deleteMessage', '确定删除头程单 {{no}}?', { no: o.orderNo ?? o.id }),
    });
    if (!ok) return;
    try {
      await sendRequest(api, shipRequest('freightOrderDelete', { id: o.id }));
      await reload();
    } catch (e) {
      toast.error(deleteFailure(text, e));
    }
  };

  const columns: TableColumn<FreightOrder>[] = [
    { key: 'orderNo', label: col('orderNo', '头程单号') },
    { key: 'containerId', label: col('container', '柜号') },
    { key: 'destination', label: col('destination', '目的地') },
    { key: 'currency', label: col('currency', '币种') },
    {
      key: 'status',
      label: col('status', '状态'),
      render: (o) => (o.status ? <Tag>{labelOf(text, 'orderStatus', ORDER_STATUSES, o.status)}</Tag> : '—'),
    },
  ];

  return (
    <ListBlock<FreightOrder>
      testId="freight-orders"
      title={text('freight.ordersTitle', '头程单')}
      description={text(
        'freight.ordersDescription',
        '每个货柜下可建多张头程单,录入费用明细与明细行后按基准分摊。',
      )}
      name={ORDERS}
      request={shipRequest('freightOrderList', undefined, containerId ? { containerId } : undefined)}
      paging={{ mode: 'client', pageSize: 20 }}
      columns={columns}
      headerActions={() => <Button onClick={back}>{text('freight.containers', '货柜')}</Button>}
      intro={
        <CreateBox
          title={col('newTitle', '新建头程单')}
          fields={fields}
          submitLabel={text('freight.create', '新建')}
          onSubmit={create}
          failure={(e) => changeFailure(e)}
          idPrefix="freight-order"
          testId="freight-order-box"
          extra={
            containerId ? (
              <Button
                type="link"
                size="small"
                style={{ paddingInline: 0 }}
                onClick={() => setContainer(undefined)}
              >
                {text('freight.clearContainer', '清除柜号筛选(当前 {{id}})', { id: containerId })}
              </Button>
            ) : undefined
          }
        />
      }
      rowActions={(o) => (
        <>
          <Button size="small" onClick={() => openDetail(o.id)}>
            {text('freight.openDetail', '明细/分摊')}
          </Button>
          <Button
            size="small"
            type="text"
            danger
            icon={<DeleteOutlined />}
            aria-label={text('freight.delete', '删除')}
            title={text('freight.delete', '删除')}
            onClick={() => void remove(o)}
          />
        </>
      )}
      texts={{
        empty: col('empty', '暂无头程单。'),
        loadFailed: `${col('loadFailed', '加载头程单失败')}: {{status}} {{body}}`,
      }}
    />
  );
}
