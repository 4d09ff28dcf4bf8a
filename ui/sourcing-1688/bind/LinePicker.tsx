// Left card of the binding page: supplier → purchase order → line.
import { useEffect, useState } from 'react';
import { Card, Radio, Select, Space, theme } from 'antd';
import {
  DataTable,
  SupplierPicker,
  formatAmount,
  formatQuantity,
  listItems,
  toast,
} from '../../shell/blocks';
import { errorMessage } from '../../shell/api';
import { useAlibabaText, useSend } from '../common';
import { alibabaRequest } from '../requests';
import { lineLabel, poLabel, type PurchaseLine, type PurchaseOrder } from './model';

export function LinePicker({
  activeLine,
  onLine,
}: {
  activeLine: PurchaseLine | null;
  onLine: (line: PurchaseLine | null) => void;
}) {
  const text = useAlibabaText();
  const send = useSend();
  const { token } = theme.useToken();
  const [supplierId, setSupplierId] = useState<string | null>(null);
  const [orders, setOrders] = useState<PurchaseOrder[]>([]);
  const [poId, setPoId] = useState<string | null>(null);
  const [lines, setLines] = useState<PurchaseLine[]>([]);
  const [loadingLines, setLoadingLines] = useState(false);

  useEffect(() => {
    setOrders([]);
    if (!supplierId) return;
    let live = true;
    send(alibabaRequest('supplierOrders', undefined, { supplierId }))
      .then((answer) => live && setOrders(listItems<PurchaseOrder>(answer)))
      .catch(
        (e: unknown) =>
          live &&
          toast.error(text('bind.toast.loadPosFail', 'Load POs failed: {{msg}}', { msg: errorMessage(e) })),
      );
    return () => {
      live = false;
    };
  }, [supplierId, send, text]);

  useEffect(() => {
    setLines([]);
    if (!poId) return;
    let live = true;
    setLoadingLines(true);
    send(alibabaRequest('purchaseOrder', { id: poId }))
      .then((answer) => live && setLines((answer as PurchaseOrder | null)?.items ?? []))
      .catch(
        (e: unknown) =>
          live &&
          toast.error(
            text('bind.toast.loadItemsFail', 'Load items failed: {{msg}}', { msg: errorMessage(e) }),
          ),
      )
      .finally(() => live && setLoadingLines(false));
    return () => {
      live = false;
    };
  }, [poId, send, text]);

  return (
    <Card size="small" style={{ flex: 1, minWidth: 360 }}>
      <Space direction="vertical" style={{ width: '100%' }}>
        <SupplierPicker
          id="bind-supplier"
          value={supplierId}
          onChange={(id) => {
            setSupplierId(id);
            setPoId(null);
            onLine(null);
          }}
        />
        <label htmlFor="bind-po">{text('bind.poLabel', 'Purchase Order')}</label>
        <Select
          id="bind-po"
          aria-label={text('bind.poLabel', 'Purchase Order')}
          style={{ width: '100%' }}
          allowClear
          disabled={!supplierId}
          value={poId ?? undefined}
          options={orders.map((po) => ({ value: po.id, label: poLabel(po) }))}
          onChange={(v: string | undefined) => {
            setPoId(v ?? null);
            onLine(null);
          }}
        />
        <div aria-label={text('bind.lineItemsAria', 'PO lines')} role="group">
          <DataTable<PurchaseLine>
            size="small"
            rows={lines}
            loading={loadingLines}
            rowKey={(l) => l.id}
            // The table's own placeholder colour is too faint to read; the hint is the card's guidance.
            empty={
              <span style={{ color: token.colorTextSecondary }}>
                {poId
                  ? text('bind.noLines', 'This PO has no lines')
                  : text('bind.pickPoFirst', 'Please select a PO first')}
              </span>
            }
            columns={[
              {
                key: 'pick',
                label: '',
                width: 48,
                render: (l) => (
                  <Radio
                    checked={activeLine?.id === l.id}
                    aria-label={lineLabel(l)}
                    onChange={() => onLine(l)}
                  />
                ),
              },
              { key: 'sku', label: 'SKU', render: (l) => l.productCode || l.skuId || '-' },
              {
                key: 'qty',
                label: text('bind.col.qty', 'Qty'),
                render: (l) => formatQuantity(l.quantity, { missing: '-' }),
              },
              {
                key: 'unitPrice',
                label: text('bind.col.unitPrice', 'Unit price'),
                render: (l) => formatAmount(l.unitPrice, { missing: '-' }),
              },
            ]}
          />
        </div>
      </Space>
    </Card>
  );
}
