// What the order editor shows: its header fields and its line columns, declared for the kit's
// document line editor.
import { TagsOutlined } from '@ant-design/icons';
import { Button } from 'antd';
import type { TFunction } from 'i18next';
import {
  CurrencyPicker,
  ProductPicker,
  SupplierPicker,
  WarehousePicker,
  type FieldSpec,
  type LineCellProps,
  type LineColumn,
} from '../../shell/blocks';
import { money, rowSubtotal, type EditorRow } from './model';

type Text = TFunction<'vezade-purchase'>;

/** Header fields; an existing order's header is shown but not changed here. */
export function headerFields(t: Text, locked: boolean): FieldSpec[] {
  return [
    {
      key: 'supplier',
      label: t('orders.col.supplier', 'Supplier'),
      kind: 'custom',
      required: true,
      disabled: locked,
      render: ({ values, set, id, disabled }) => (
        <SupplierPicker
          id={id}
          label={false}
          disabled={disabled}
          value={(values.supplierId as string) || null}
          onChange={(v) => set('supplierId', v ?? '')}
        />
      ),
    },
    { key: 'poNumber', label: t('orders.form.poNumber', 'PO # (auto if blank)'), disabled: locked },
    {
      key: 'currencyCode',
      label: t('orders.form.currency', 'Currency'),
      kind: 'custom',
      disabled: locked,
      render: ({ value, onChange, id, disabled }) => (
        <CurrencyPicker
          id={id}
          label={false}
          disabled={disabled}
          value={value as string}
          // No currency is no order: clearing goes back to the default.
          onChange={(v) => onChange(v || 'CNY')}
        />
      ),
    },
    {
      key: 'warehouseId',
      label: t('workbench.form.warehouse', 'Warehouse'),
      kind: 'custom',
      disabled: locked,
      render: ({ value, onChange, id, disabled }) => (
        <WarehousePicker
          id={id}
          label={false}
          disabled={disabled}
          value={(value as string) || null}
          onChange={(v) => onChange(v ?? '')}
        />
      ),
    },
    {
      key: 'expectedDeliveryDate',
      label: t('workbench.form.eta', 'Expected delivery'),
      kind: 'date',
      disabled: locked,
    },
    { key: 'shippingAddress', label: t('workbench.form.shipping', 'Shipping address'), disabled: locked },
    {
      key: 'notes',
      label: t('workbench.form.notes', 'Notes'),
      kind: 'textarea',
      full: true,
      disabled: locked,
    },
  ];
}

/** Line columns: a product picker for new lines, the stored SKU for the order's own lines. */
export function lineColumns(t: Text, currency: string): LineColumn<EditorRow>[] {
  return [
    {
      key: 'sku',
      label: t('workbench.col.sku', 'SKU'),
      width: 280,
      render: ({ line, update, disabled }) =>
        line.lineId ? (
          <span data-testid="line-sku">{line.skuLabel}</span>
        ) : (
          <ProductPicker
            id={`po-sku-${line.key}`}
            label={false}
            disabled={disabled}
            value={line.skuId || null}
            onChange={(skuId, record) => {
              const sku = typeof record?.sku === 'string' ? record.sku : '';
              update({ skuId: skuId ?? '', skuLabel: sku, productCode: sku });
            }}
          />
        ),
    },
    { key: 'quantity', label: t('workbench.col.qty', 'Qty'), width: 110, inputMode: 'numeric' },
    { key: 'unitPrice', label: t('workbench.col.unitPrice', 'Unit price'), width: 120, inputMode: 'decimal' },
    {
      key: 'subtotal',
      label: t('workbench.col.subtotal', 'Subtotal'),
      width: 130,
      render: ({ line }) => <span data-testid="line-subtotal">{money(rowSubtotal(line), currency)}</span>,
    },
    { key: 'remark', label: t('workbench.col.remark', 'Remark') },
  ];
}

/** The tier-quote button of a line (it needs a product). */
export function tierQuoteAction(t: Text, open: (line: EditorRow) => void) {
  const TierQuoteButton = ({ line, disabled }: LineCellProps<EditorRow>) => {
    const label = t('workbench.btn.tierQuote', 'Tier quote');
    return (
      <Button
        size="small"
        type="text"
        icon={<TagsOutlined />}
        aria-label={label}
        title={label}
        disabled={disabled || !line.skuId}
        onClick={() => open(line)}
      />
    );
  };
  return TierQuoteButton;
}
