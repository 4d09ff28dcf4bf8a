// Inventory base report and storage fees: the same stock value answer, two ways of showing it.
import { useState } from 'react';
import { Button, Typography } from 'antd';
import { errorText, formatQuantity, toast, useBlocksApi, type TableColumn } from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { WarehouseFilter, bold } from '../inventory/cells';
import { ReportScreen, useReport } from '../inventory/report';
import { downloadWorkbook } from '../movements/workbooks';
import { QueryButton, money2, reportRows, total4 } from './parts';
import { sum } from './rules';

export interface ValueRow {
  warehouseId?: string;
  skuId?: string;
  quantity?: number;
  unitCost?: number;
  value?: number;
}
interface ValueAnswer {
  rows: ValueRow[];
  skuCount?: number;
  totalQty?: number;
  totalValue?: number;
}

const readValue = (answer: unknown): ValueAnswer => ({
  ...(answer as ValueAnswer),
  rows: reportRows<ValueRow>(answer),
});

export function InventoryValueScreen({ fees }: { fees: boolean }) {
  const text = useWarehouseText();
  const api = useBlocksApi();
  const [warehouseId, setWarehouseId] = useState('');
  const filter = warehouseId ? { warehouseId } : {};
  const report = useReport<ValueAnswer>(
    warehouseRequest('reportInventoryValue', undefined, filter),
    readValue,
    { rows: [] },
    'load failed: {{status}}',
  );
  const rows = report.data.rows;
  const p = fees ? 'fees' : 'inventoryReport';
  const exportBook = async () => {
    try {
      await downloadWorkbook(
        api,
        warehouseRequest('reportInventoryValueExport', undefined, filter),
        'inventory-value-report.xlsx',
      );
      toast.success(text('report.export', 'Export'));
    } catch (e) {
      toast.error(text('report.exportFailedStatus', 'export failed: {{status}}', { status: errorText(e) }));
    }
  };
  const columns: TableColumn<ValueRow>[] = [
    { key: 'skuId', label: 'SKU', render: (r) => (r.skuId ?? '').slice(0, 12) || '-' },
    {
      key: 'warehouseId',
      label: text(`${p}.col.warehouse`, 'Warehouse'),
      render: (r) => (r.warehouseId ?? '').slice(0, 8) || '-',
    },
    {
      key: 'quantity',
      label: fees ? text('fees.col.quantity', 'Stock qty') : text('inventoryReport.col.quantity', 'Quantity'),
      align: 'right',
      render: (r) => formatQuantity(r.quantity, { missing: '-' }),
    },
    {
      key: 'unitCost',
      label: text(`${p}.col.unitCost`, 'Unit cost'),
      align: 'right',
      render: (r) => money2(r.unitCost),
    },
    {
      key: 'value',
      label: fees
        ? text('fees.col.amount', 'Fee amount')
        : text('inventoryReport.col.value', 'Inventory value'),
      align: 'right',
      render: (r) => bold(money2(r.value)),
    },
  ];
  const summary = fees
    ? text('fees.summary', '{{count}} items, total {{amount}}', {
        count: rows.length,
        amount: money2(sum(rows, (r) => r.value)),
      })
    : text('inventoryReport.summary', '{{count}} SKUs, total qty {{qty}}, total value {{value}}', {
        count: report.data.skuCount ?? rows.length,
        qty: total4(report.data.totalQty),
        value: total4(report.data.totalValue),
      });
  return (
    <ReportScreen<ValueRow>
      testId={fees ? 'storage-fees' : 'inventory-value'}
      title={
        fees
          ? text('fees.title', 'Warehouse Fee / SKU Freight')
          : text('inventoryReport.title', 'Inventory Base Report')
      }
      onRefresh={report.reload}
      actions={
        fees ? undefined : (
          <Button onClick={() => void exportBook()}>{text('report.export', 'Export')}</Button>
        )
      }
      filters={
        <>
          <WarehouseFilter value={warehouseId} onChange={setWarehouseId} />
          <QueryButton onClick={report.reload} />
        </>
      }
      summary={<Typography.Text>{summary}</Typography.Text>}
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={columns}
      rowKey={(r) => `${r.warehouseId}|${r.skuId}`}
      empty={fees ? text('fees.empty', 'No fee data') : text('inventoryReport.empty', 'No inventory data')}
    />
  );
}

export default function InventoryValuePage() {
  return <InventoryValueScreen fees={false} />;
}
