// Purchase orders: the list block with the order's status actions on rows and on the selection, quick
// create and the receive / return dialog.
import { useQueryClient } from '@tanstack/react-query';
import { Button } from 'antd';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { BatchActionButtons, ListBlock, listItems, StatusActionButtons } from '../../shell/blocks';
import { PO_LIST, poKey, purchaseRequest } from '../requests';
import type { PurchaseOrder } from '../types';
import { purchaseOrderActions } from './actions';
import { filterOrderRows, orderColumns, orderFilters } from './listDeclarations';
import { QuickCreateDialog } from './QuickCreateDialog';
import { ReceiveDialog } from './ReceiveDialog';
import { LineRecordView } from '../detail/LineRecordView';
import { OrderDetailPanel } from '../detail/OrderDetailPanel';
import type { RecordTarget } from '../detail/RecordPanel';
import { PaymentWorkbench } from '../payments/PaymentWorkbench';
import { ShareDialog } from '../share/ShareDialog';
import { orderNumberOf } from './model';

export default function PurchaseOrderListPage() {
  const { t } = useTranslation('vezade-purchase');
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [creating, setCreating] = useState(false);
  const [receiving, setReceiving] = useState<PurchaseOrder | null>(null);
  const [paying, setPaying] = useState<PurchaseOrder | null>(null);
  const [detail, setDetail] = useState<PurchaseOrder | null>(null);
  const [records, setRecords] = useState<RecordTarget | null>(null);
  const [sharing, setSharing] = useState<PurchaseOrder | null>(null);

  const actions = useMemo(
    () =>
      purchaseOrderActions(t, {
        receive: setReceiving,
        edit: (po) => navigate(`/purchase-orders/${encodeURIComponent(po.id)}/edit`),
        pay: setPaying,
        // Another order's detail starts without the previous order's record view.
        detail: (po) => {
          setRecords(null);
          setDetail(po);
        },
        share: setSharing,
      }),
    [t, navigate],
  );
  const columns = useMemo(() => orderColumns(t), [t]);
  const filters = useMemo(() => orderFilters(t), [t]);

  /** Every cached list and the order itself load again. */
  const reload = async (id?: string) => {
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: [PO_LIST] }),
      id ? queryClient.invalidateQueries({ queryKey: poKey(id) }) : undefined,
    ]);
  };

  return (
    <section aria-label={t('orders.aria.list', 'Purchase order list')}>
      <ListBlock<PurchaseOrder>
        name={PO_LIST}
        title={t('orders.title', 'Purchase Orders')}
        texts={{ empty: t('orders.empty', 'No purchase orders, click New to create') }}
        request={(applied) =>
          purchaseRequest('orderList', undefined, applied.status ? { status: applied.status } : undefined)
        }
        paging={{ mode: 'client', pageSize: 20 }}
        filters={filters}
        initialFilters={{ dim: 'number' }}
        read={(answer, applied) => filterOrderRows(listItems<PurchaseOrder>(answer), applied)}
        columns={columns}
        rowActions={(po) => (
          <StatusActionButtons
            decl={actions}
            record={po}
            testId="row-actions"
            onDone={() => void reload(po.id)}
          />
        )}
        headerActions={() => (
          <>
            <Button onClick={() => setCreating(true)}>{t('orders.newBtn', 'Quick New')}</Button>
            <Button type="primary" onClick={() => navigate('/purchase-orders/new')}>
              {t('orders.workbenchBtn', 'PO Workbench')}
            </Button>
          </>
        )}
        bulkActions={(ctx) => (
          <BatchActionButtons
            decl={actions}
            records={ctx.selected}
            pickFirst={t('orders.toast.pickFirst', 'Please select POs first')}
            onDone={() => {
              ctx.clearSelection();
              void reload();
            }}
          />
        )}
      />
      <QuickCreateDialog open={creating} onClose={() => setCreating(false)} onCreated={() => void reload()} />
      {receiving && (
        <ReceiveDialog
          order={receiving}
          onClose={() => setReceiving(null)}
          onDone={() => {
            const id = receiving.id;
            setReceiving(null);
            void reload(id);
          }}
        />
      )}
      {paying && (
        <PaymentWorkbench
          orderId={paying.id}
          onClose={() => {
            const id = paying.id;
            setPaying(null);
            void reload(id);
          }}
        />
      )}
      {detail && (
        <OrderDetailPanel
          order={detail}
          onClose={() => {
            setDetail(null);
            setRecords(null);
          }}
          onRecords={setRecords}
        />
      )}
      {records && <LineRecordView target={records} onClose={() => setRecords(null)} />}
      {sharing && (
        <ShareDialog
          resourceType="purchase_order"
          resourceId={sharing.id}
          label={orderNumberOf(sharing) || sharing.id}
          onClose={() => setSharing(null)}
        />
      )}
    </section>
  );
}
