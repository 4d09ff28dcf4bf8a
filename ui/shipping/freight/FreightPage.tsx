// First-leg cost allocation: containers → their orders → an order's costs, goods and allocation.
import { useState } from 'react';
import { ContainersView } from './ContainersView';
import { OrdersView } from './OrdersView';
import { OrderDetailView } from './OrderDetailView';

type View = { kind: 'containers' } | { kind: 'orders' } | { kind: 'detail'; orderId: string };

export default function FreightPage() {
  const [view, setView] = useState<View>({ kind: 'containers' });
  const [containerId, setContainerId] = useState<string | undefined>();
  const toOrders = () => setView({ kind: 'orders' });
  switch (view.kind) {
    case 'containers':
      return (
        <ContainersView
          openOrders={(id) => {
            setContainerId(id);
            toOrders();
          }}
        />
      );
    case 'orders':
      return (
        <OrdersView
          containerId={containerId}
          setContainer={setContainerId}
          back={() => setView({ kind: 'containers' })}
          openDetail={(orderId) => setView({ kind: 'detail', orderId })}
        />
      );
    default:
      return <OrderDetailView orderId={view.orderId} back={toOrders} />;
  }
}
