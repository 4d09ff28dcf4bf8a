// A plan's detail: its fields and its shipments, cached beside the plan list.
import { Alert, Button, Descriptions, Modal, Spin, Tag, Typography } from 'antd';
import { useQuery } from '@tanstack/react-query';
import {
  DataTable,
  failureParts,
  fillText,
  formatLocalDate,
  sendRequest,
  useBlocksApi,
  useSharedText,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import { PLANS_CACHE, PlanStatusChip, type FbaPlan, type FbaShipment } from './plans';

export function PlanDetailDialog({ id, onClose }: { id: string | null; onClose: () => void }) {
  const text = useShipText();
  const sharedText = useSharedText();
  const api = useBlocksApi();
  const query = useQuery({
    queryKey: [PLANS_CACHE, 'detail', id],
    queryFn: () => sendRequest(api, shipRequest('fbaPlanGet', { id: id ?? '' })),
    enabled: id != null,
    retry: false,
  });
  const plan = query.data as FbaPlan | undefined;
  const orDash = (v: unknown) => (v == null || v === '' ? '-' : String(v));
  const columns: TableColumn<FbaShipment>[] = [
    {
      key: 'shipmentName',
      label: text('fbaInbound.ship.name', 'Shipment'),
      render: (s) => orDash(s.shipmentName),
    },
    {
      key: 'carrierId',
      label: text('fbaInbound.ship.carrier', 'Carrier'),
      render: (s) => orDash(s.carrierId),
    },
    {
      key: 'shipStatus',
      label: text('fbaInbound.ship.status', 'Status'),
      render: (s) => (s.shipStatus ? <Tag>{s.shipStatus}</Tag> : '-'),
    },
    {
      key: 'expectedArrival',
      label: text('fbaInbound.ship.eta', 'ETA'),
      render: (s) => formatLocalDate(s.expectedArrival, { missing: '-' }),
    },
    {
      key: 'actualArrival',
      label: text('fbaInbound.ship.ata', 'ATA'),
      render: (s) => formatLocalDate(s.actualArrival, { missing: '-' }),
    },
  ];
  const failure = query.isError
    ? fillText(
        `${text('fbaInbound.loadFailed', 'Load failed')}: {{status}} {{body}}`,
        failureParts(query.error),
      )
    : null;

  return (
    <Modal
      open={id != null}
      width={900}
      title={text('fbaInbound.detailTitle', 'Plan Detail')}
      onCancel={onClose}
      destroyOnHidden
      footer={<Button onClick={onClose}>{text('fbaInbound.close', 'Close')}</Button>}
    >
      {failure ? (
        <Alert
          type="error"
          showIcon
          role="alert"
          title={failure.trim()}
          action={
            <Button size="small" loading={query.isFetching} onClick={() => void query.refetch()}>
              {sharedText('actions.retry', '重试')}
            </Button>
          }
        />
      ) : !plan ? (
        <Spin />
      ) : (
        <>
          <Descriptions column={2} size="small" colon>
            <Descriptions.Item label={text('fbaInbound.col.planName', 'Plan name')}>
              <Typography.Text strong>{plan.planName}</Typography.Text>
            </Descriptions.Item>
            <Descriptions.Item label={text('fbaInbound.col.status', 'Status')}>
              <PlanStatusChip status={plan.planStatus} text={text} neutral />
            </Descriptions.Item>
            <Descriptions.Item label={text('fbaInbound.col.destination', 'Destination WH')}>
              {orDash(plan.destinationWarehouseCode)}
            </Descriptions.Item>
            <Descriptions.Item label={text('fbaInbound.col.amazonPlanId', 'Amazon Plan ID')}>
              {orDash(plan.amazonPlanId)}
            </Descriptions.Item>
          </Descriptions>
          <Typography.Title level={5}>{text('fbaInbound.shipments', 'Shipments')}</Typography.Title>
          <DataTable<FbaShipment>
            rows={plan.shipments ?? []}
            columns={columns}
            rowKey={(s) => s.id}
            size="small"
            empty={text(
              'fbaInbound.noShipments',
              'No shipments in this plan. Create shipments from the detail view.',
            )}
          />
        </>
      )}
    </Modal>
  );
}
