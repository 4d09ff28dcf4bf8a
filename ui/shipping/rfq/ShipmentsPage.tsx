// "/shipv2/quotes": the RFQ shipments; pending ones are grouped into a batch or removed.
import { useState } from 'react';
import { Button } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import { failureText } from '../../shell/api';
import { useOpenTab } from '../../shell/nav';
import {
  ListBlock,
  RowIconButton,
  confirm,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
  useSharedText,
  type ListContext,
  type TableColumn,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { ShipmentStatus, loadFailedText, shipmentStatusLabel, weightCell } from './cells';
import { PENDING, QUOTED, SHIPMENT_STATUSES, type RfqShipment } from './model';
import { rfqRequest } from './requests';
import { ShipmentDialog, type ShipmentDialogState } from './ShipmentDialog';

export default function RfqShipmentsPage() {
  const text = useShipText();
  const shared = useShared();
  const sharedText = useSharedText();
  const api = useBlocksApi();
  const openTab = useOpenTab();
  const [dialog, setDialog] = useState<ShipmentDialogState | null>(null);

  const openEdit = async (s: RfqShipment, reload: () => Promise<void>) => {
    try {
      const record = (await sendRequest(api, rfqRequest('shipmentGet', { id: s.id }))) as RfqShipment;
      setDialog({ record, onSaved: () => void reload() });
    } catch (e) {
      toast.error(failureText(text('rfqCommon.openFailed', 'load failed'), e));
    }
  };

  const createBatch = async (ctx: ListContext<RfqShipment>) => {
    try {
      const answer = (await sendRequest(
        api,
        rfqRequest('orderCreate', undefined, { shipmentIds: ctx.selected.map((s) => s.id) }),
      )) as { id?: string } | null;
      toast.success(shared('messages.createSuccess'));
      void ctx.reload();
      const id = answer?.id;
      openTab(id ? `/shipv2/orders?open=${encodeURIComponent(id)}` : '/shipv2/orders');
    } catch (e) {
      toast.error(failureText(sharedText('messages.createFailed', '创建失败'), e));
    }
  };

  const removeSelected = async (ctx: ListContext<RfqShipment>) => {
    const ok = await confirm({
      kind: 'danger',
      title: text('rfqShipment.confirmDeleteTitle', '批量删除询价单?'),
      message: text('rfqShipment.confirmDelete', 'Delete the selected shipments?'),
      confirmText: shared('actions.delete'),
    });
    if (!ok) return;
    try {
      await sendRequest(
        api,
        rfqRequest('shipmentBatchDelete', undefined, { ids: ctx.selected.map((s) => s.id) }),
      );
      toast.success(shared('messages.deleteSuccess'));
      void ctx.reload();
    } catch (e) {
      toast.error(failureText(shared('messages.deleteFailed'), e));
    }
  };

  const columns: TableColumn<RfqShipment>[] = [
    { key: 'shipmentNo', label: text('rfqShipment.col.shipmentNo', 'Shipment No.') },
    { key: 'name', label: text('rfqShipment.col.name', 'Name') },
    { key: 'destination', label: text('rfqShipment.col.destination', 'Destination') },
    {
      key: 'weight',
      label: text('rfqShipment.col.weight', 'Weight (kg)'),
      align: 'right',
      render: (s) => weightCell(s.weight),
    },
    {
      key: 'boxNum',
      label: text('rfqShipment.col.boxNum', 'Boxes'),
      align: 'right',
      render: (s) => weightCell(s.boxNum ?? 0),
    },
    {
      key: 'skuNum',
      label: text('rfqShipment.col.skuNum', 'SKU Units'),
      align: 'right',
      render: (s) => weightCell(s.skuNum ?? 0),
    },
    {
      key: 'status',
      label: text('rfqShipment.col.status', 'Status'),
      render: (s) => <ShipmentStatus status={s.status} text={text} />,
    },
  ];

  return (
    <>
      <ListBlock<RfqShipment>
        testId="rfq-shipments"
        title={text('rfqShipment.title', 'RFQ Shipments')}
        description={text('rfqShipment.selectHint', 'Select shipments to create RFQ batches in bulk')}
        name="rfq-shipments"
        request={(filters) => rfqRequest('shipmentList', undefined, filters)}
        filters={[
          {
            key: 'search',
            kind: 'search',
            placeholder: text('rfqShipment.searchPlaceholder', 'Search by shipment no. / name'),
          },
          {
            key: 'status',
            kind: 'select',
            label: text('rfqShipment.col.status', 'Status'),
            options: SHIPMENT_STATUSES.map((s) => ({ value: s, label: shipmentStatusLabel(text, s) })),
          },
        ]}
        columns={columns}
        selectable={(s) => s.status === PENDING}
        bulkActions={(ctx) => (
          <>
            <Button type="primary" onClick={() => void createBatch(ctx)}>
              {text('rfqShipment.createBatch', 'Create RFQ Batch ({{n}})', { n: ctx.selected.length })}
            </Button>
            <Button danger onClick={() => void removeSelected(ctx)}>
              {`${shared('actions.delete')} (${ctx.selected.length})`}
            </Button>
          </>
        )}
        headerActions={(ctx) => (
          <Button
            type="primary"
            icon={<PlusOutlined />}
            onClick={() => setDialog({ record: null, onSaved: () => void ctx.reload() })}
          >
            {text('rfqShipment.create', 'New Shipment')}
          </Button>
        )}
        rowActions={(s, ctx) => (
          <RowIconButton
            kind="edit"
            disabled={s.status === QUOTED}
            onClick={() => void openEdit(s, ctx.reload)}
          />
        )}
        texts={{
          empty: text('rfqShipment.empty', 'No RFQ shipments yet'),
          refresh: text('rfqCommon.refresh', 'Refresh'),
          search: text('rfqCommon.search', 'Search'),
          loadFailed: loadFailedText(text),
        }}
      />
      <ShipmentDialog state={dialog} onClose={() => setDialog(null)} />
    </>
  );
}
