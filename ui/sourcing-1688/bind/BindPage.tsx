import { useCallback, useEffect, useRef, useState } from 'react';
import { Flex } from 'antd';
import { useQuery } from '@tanstack/react-query';
import { useLocation } from 'react-router';
import { PageFrame, PageHeader, confirm, listItems, toast, useShared } from '../../shell/blocks';
import { errorMessage } from '../../shell/api';
import { useAlibabaText, useCredentials, useSend } from '../common';
import { alibabaRequest } from '../requests';
import { BindingPanel, type InfoState } from './BindingPanel';
import { LinePicker } from './LinePicker';
import { PayDateDialog, RefundDialog } from './dialogs';
import {
  logisticsEvents,
  type BindingInfo,
  type LogisticsEvent,
  type PurchaseLine,
  type RefundReason,
} from './model';

type Busy = 'bind' | 'unbind' | 'pull' | 'refund' | 'payDate';

/** Binding purchase-order lines to 1688 orders, with logistics, refunds and settlement pay dates. */
export default function BindPage() {
  const text = useAlibabaText();
  const shared = useShared();
  const send = useSend();
  const { search } = useLocation();
  const [query] = useState(() => new URLSearchParams(search));
  const [orderId, setOrderId] = useState(query.get('orderId') ?? '');
  const [credentialId, setCredentialId] = useState(query.get('credentialId') ?? '');
  // An already open tab that is sent another order takes it up too.
  const lastSearch = useRef(search);
  useEffect(() => {
    if (search === lastSearch.current) return;
    lastSearch.current = search;
    const next = new URLSearchParams(search);
    if (next.has('orderId')) setOrderId(next.get('orderId') ?? '');
    if (next.get('credentialId')) setCredentialId(next.get('credentialId') ?? '');
  }, [search]);
  const { credentials } = useCredentials();
  const reasons = useQuery({
    queryKey: ['alibaba-refund-reasons'],
    queryFn: async () => listItems<RefundReason>(await send(alibabaRequest('refundReasons'))),
    retry: false,
  });

  // Without an account in the address, the first one is chosen once the list arrives.
  const chosenFirst = useRef(Boolean(query.get('credentialId')));
  useEffect(() => {
    if (chosenFirst.current || credentials.length === 0) return;
    chosenFirst.current = true;
    setCredentialId((c) => c || credentials[0].id);
  }, [credentials]);

  const [line, setLine] = useState<PurchaseLine | null>(null);
  const [state, setState] = useState<InfoState>({ kind: 'loaded', info: null });
  const [events, setEvents] = useState<LogisticsEvent[]>([]);
  const [busy, setBusy] = useState<Busy | null>(null);
  const [dialog, setDialog] = useState<'refund' | 'payDate' | null>(null);
  const loadSeq = useRef(0);

  const adopt = (info: BindingInfo | null) => {
    setState({ kind: 'loaded', info });
    if (info?.alibabaOrderid) setOrderId(info.alibabaOrderid);
    if (info?.alibabaAuth) setCredentialId(info.alibabaAuth);
  };

  const loadInfo = useCallback(
    async (target: PurchaseLine) => {
      const seq = ++loadSeq.current;
      setState({ kind: 'loading' });
      try {
        const info = (await send(alibabaRequest('lineBinding', { lineId: target.id }))) as BindingInfo | null;
        if (seq === loadSeq.current) adopt(info);
      } catch (e) {
        if (seq === loadSeq.current) setState({ kind: 'failed', message: errorMessage(e) });
      }
    },
    [send],
  );

  const choose = (next: PurchaseLine | null) => {
    setLine(next);
    setEvents([]);
    if (next) void loadInfo(next);
    else {
      loadSeq.current++;
      setState({ kind: 'loaded', info: null });
    }
  };

  /** Runs one write under the shared busy flag; answers whether it went through. */
  const run = async (
    kind: Busy,
    work: () => Promise<void>,
    failure: (msg: string) => string,
  ): Promise<boolean> => {
    setBusy(kind);
    try {
      await work();
      return true;
    } catch (e) {
      toast.error(failure(errorMessage(e)));
      return false;
    } finally {
      setBusy(null);
    }
  };

  const bind = () => {
    if (!line) {
      toast.error(text('bind.toast.pickItem', 'Please select a PO line first'));
      return;
    }
    const id = orderId.trim();
    if (!id) {
      toast.error(text('bind.toast.fillOrderId', 'Please enter 1688 order ID'));
      return;
    }
    void run(
      'bind',
      async () => {
        const body = { alibabaOrderId: id, ...(credentialId ? { credentialId } : {}) };
        adopt((await send(alibabaRequest('lineBind', { lineId: line.id }, body))) as BindingInfo);
        toast.success(text('bind.toast.boundOk', 'Bound to 1688 order'));
      },
      (msg) => text('bind.toast.bindFail', 'Bind failed: {{msg}}', { msg }),
    );
  };

  const unbind = async () => {
    if (!line) return;
    const ok = await confirm({
      kind: 'danger',
      title: text('bind.toast.confirmUnbindTitle', '解除绑定?'),
      message: text('bind.toast.confirmUnbind', 'Unbind this 1688 order?'),
      confirmText: shared('actions.confirm'),
    });
    if (!ok) return;
    await run(
      'unbind',
      async () => {
        await send(alibabaRequest('lineUnbind', { lineId: line.id }));
        setState({ kind: 'loaded', info: null });
        setEvents([]);
        toast.success(text('bind.toast.unbound', 'Unbound'));
      },
      (msg) => text('bind.toast.unbindFail', 'Unbind failed: {{msg}}', { msg }),
    );
  };

  const pull = () => {
    if (!line) return;
    void run(
      'pull',
      async () => {
        const answer = await send(alibabaRequest('lineLogistics', { lineId: line.id }));
        setEvents(logisticsEvents(answer));
        toast.success(text('bind.toast.logisticsOk', 'Logistics pulled'));
        await loadInfo(line);
      },
      (msg) => text('bind.toast.logisticsFail', 'Logistics pull failed: {{msg}}', { msg }),
    );
  };

  const refund = (amount: number, reason: string) =>
    run(
      'refund',
      async () => {
        if (!line) return;
        await send(
          alibabaRequest('lineRefund', { lineId: line.id }, { amount, ...(reason ? { reason } : {}) }),
        );
        toast.success(text('bind.toast.refundSubmitted', 'Refund submitted'));
      },
      (msg) => text('bind.toast.refundFail', 'Refund failed: {{msg}}', { msg }),
    );

  const payDate = (date: string) =>
    run(
      'payDate',
      async () => {
        if (!line) return;
        adopt(
          (await send(alibabaRequest('linePayDate', { lineId: line.id }, { payDate: date }))) as BindingInfo,
        );
        toast.success(text('bind.toast.payDateSaved', 'Pay date saved'));
      },
      (msg) => text('bind.toast.payDateFail', 'Save failed: {{msg}}', { msg }),
    );

  return (
    <PageFrame>
      <PageHeader
        title={text('bind.title', '1688 SKU Binding')}
        description={text(
          'bind.subtitle',
          'Link local SKUs to 1688 offer/SKU for auto-match during purchasing',
        )}
      />
      <Flex gap={16} wrap align="flex-start">
        <LinePicker activeLine={line} onLine={choose} />
        <BindingPanel
          line={line}
          state={state}
          orderId={orderId}
          onOrderId={setOrderId}
          credentialId={credentialId}
          onCredential={setCredentialId}
          credentials={credentials}
          events={events}
          busy={busy}
          actions={{
            bind,
            unbind: () => void unbind(),
            pull,
            refund: () => setDialog('refund'),
            payDate: () => setDialog('payDate'),
            retry: () => line && void loadInfo(line),
          }}
        />
      </Flex>
      {dialog === 'refund' && (
        <RefundDialog
          reasons={reasons.data ?? []}
          busy={busy === 'refund'}
          onSubmit={refund}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog === 'payDate' && (
        <PayDateDialog busy={busy === 'payDate'} onSubmit={payDate} onClose={() => setDialog(null)} />
      )}
    </PageFrame>
  );
}
