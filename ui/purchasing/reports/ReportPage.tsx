// The page of the four purchase reports: a filter form over one report call, a summary line, the
// table and a CSV of the rows built here.
import type { ReactNode } from 'react';
import { Button, DatePicker, Select } from 'antd';
import { DownloadOutlined } from '@ant-design/icons';
import dayjs from 'dayjs';
import { useTranslation } from 'react-i18next';
import {
  ListBlock,
  ProductPicker,
  SupplierPicker,
  WarehousePicker,
  downloadCsv,
  toast,
  type CsvValue,
  type FilterValues,
  type ListFilter,
  type RequestSpec,
  type TableColumn,
} from '../../shell/blocks';
import { reportFileName } from './model';

export interface ReportDecl<T> {
  name: string;
  testId: string;
  title: string;
  request: (filters: FilterValues) => RequestSpec;
  filters: ListFilter[];
  initialFilters?: FilterValues;
  columns: TableColumn<T>[];
  empty: string;
  summary: (rows: readonly T[], answer: unknown) => ReactNode;
  csv: { prefix: string; header: string[]; row: (record: T) => CsvValue[] };
}

/** Filters every report shares: the date range and the pickers (run on "Query", not on change). */
export function useReportFilters() {
  const { t } = useTranslation('vezade-purchase');
  const date = (key: string, label: string): ListFilter => ({
    key,
    kind: 'custom',
    label,
    live: false,
    width: 160,
    render: (value, onChange) => (
      <DatePicker
        aria-label={label}
        placeholder={label}
        style={{ width: '100%' }}
        value={typeof value === 'string' && value ? dayjs(value) : null}
        onChange={(d) => onChange(d ? d.format('YYYY-MM-DD') : '')}
      />
    ),
  });
  const picker = (
    key: string,
    render: (value: string, set: (v: string) => void) => ReactNode,
  ): ListFilter => ({
    key,
    kind: 'custom',
    live: false,
    width: 220,
    render: (value, onChange) => render((value as string) ?? '', (v) => onChange(v)),
  });
  return {
    dateFrom: date('dateFrom', t('reportDetail.dateFrom', 'From Date')),
    dateTo: date('dateTo', t('reportDetail.dateTo', 'To Date')),
    supplier: picker('supplierId', (value, set) => (
      <SupplierPicker label={false} value={value} onChange={(id) => set(id ?? '')} />
    )),
    product: picker('skuId', (value, set) => (
      <ProductPicker label={false} value={value} onChange={(id) => set(id ?? '')} />
    )),
    warehouse: picker('warehouseId', (value, set) => (
      <WarehousePicker label={false} value={value} onChange={(id) => set(id ?? '')} />
    )),
    select: (
      key: string,
      label: string,
      options: { value: string; label: string }[],
      live = false,
    ): ListFilter => ({
      key,
      kind: 'custom',
      label,
      live,
      width: 180,
      render: (value, onChange) => (
        <Select
          allowClear={!live}
          aria-label={label}
          placeholder={label}
          style={{ width: '100%' }}
          value={value === '' || value == null ? undefined : (value as string)}
          options={options}
          onChange={(v) => onChange(v ?? '')}
        />
      ),
    }),
  };
}

export function ReportPage<T extends object>({ decl }: { decl: ReportDecl<T> }) {
  const { t } = useTranslation('vezade-purchase');
  const exportRows = (rows: readonly T[]) => {
    if (rows.length === 0) {
      toast.error(t('common.noExportData', 'No data to export'));
      return;
    }
    downloadCsv(reportFileName(decl.csv.prefix), decl.csv.header, rows.map(decl.csv.row));
  };
  return (
    <ListBlock<T>
      testId={decl.testId}
      title={decl.title}
      name={decl.name}
      request={(filters) => decl.request(filters)}
      filters={decl.filters}
      initialFilters={decl.initialFilters}
      columns={decl.columns}
      rowKey={(r) =>
        String((r as { id?: unknown; groupKey?: unknown }).id ?? (r as { groupKey?: unknown }).groupKey ?? '')
      }
      summary={decl.summary}
      texts={{
        empty: decl.empty,
        search: t('common.queryBtn', 'Query'),
        loadFailed: 'report failed: {{status}}',
      }}
      headerActions={(ctx) => (
        <Button icon={<DownloadOutlined />} onClick={() => exportRows(ctx.rows)}>
          {t('common.exportCsv', 'Export CSV')}
        </Button>
      )}
    />
  );
}
