// Stock alerts: what the service flags, searched by SKU or ASIN in the list itself.
import { useState } from 'react';
import { Tag } from 'antd';
import { WarningOutlined } from '@ant-design/icons';
import { formatDateTime, type TableColumn } from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { bold, qty, numColumn } from './cells';
import { ReportScreen, dataRows, useReport } from './report';
import { matchSkuOrAsin } from './rules';
import { SkuSearch } from './SkuSearch';

export interface StockAlert {
  id?: string;
  sku?: string;
  asin?: string;
  alertType?: string;
  currentStock?: number;
  threshold?: number;
  suggestedQty?: number | null;
  status?: string;
  createdAt?: string;
}

const ALERT_COLORS: Record<string, string> = { out_of_stock: 'error', low_stock: 'warning' };

export default function AlertsPage() {
  const text = useWarehouseText();
  const [search, setSearch] = useState('');
  const report = useReport<StockAlert[]>(
    warehouseRequest('inventoryAlerts'),
    dataRows,
    [],
    'load failed: {{status}}',
  );
  const rows = matchSkuOrAsin(report.data, search);
  const columns: TableColumn<StockAlert>[] = [
    { key: 'sku', label: text('alerts.col.sku', 'SKU'), render: (r) => r.sku || '-' },
    { key: 'asin', label: text('alerts.col.asin', 'ASIN'), render: (r) => r.asin || '-' },
    {
      key: 'alertType',
      label: text('alerts.col.type', '类型'),
      render: (r) => (
        <Tag color={ALERT_COLORS[r.alertType ?? ''] ?? 'default'} icon={<WarningOutlined />}>
          {r.alertType}
        </Tag>
      ),
    },
    numColumn('currentStock', text('alerts.col.current', '当前库存')),
    numColumn('threshold', text('alerts.col.threshold', '阈值')),
    {
      key: 'suggestedQty',
      label: text('alerts.col.suggested', '建议补货'),
      align: 'right',
      render: (r) => (typeof r.suggestedQty === 'number' ? bold(qty(r.suggestedQty)) : '-'),
    },
    {
      key: 'status',
      label: text('alerts.col.status', '状态'),
      render: (r) => <Tag color={r.status === 'pending' ? 'warning' : 'default'}>{r.status}</Tag>,
    },
    {
      key: 'createdAt',
      label: text('alerts.col.createdAt', '创建时间'),
      render: (r) => formatDateTime(r.createdAt, { missing: '-' }),
    },
  ];
  return (
    <ReportScreen<StockAlert>
      title={text('alerts.title', '库存预警')}
      onRefresh={report.reload}
      filters={
        <SkuSearch
          value={search}
          onChange={setSearch}
          placeholder={text('alerts.searchPlaceholder', '按 SKU / ASIN 搜索')}
          count={text('alerts.total', '共 {{n}} 条', { n: rows.length })}
        />
      }
      loading={report.loading}
      error={report.error}
      rows={rows}
      columns={columns}
      rowKey={(r) => r.id ?? `${r.sku}|${r.alertType}`}
      empty={text('alerts.empty', '暂无预警')}
    />
  );
}
