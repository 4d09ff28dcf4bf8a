// The bill of materials of a line's product, flattened depth first with its levels indented.
import { useQuery } from '@tanstack/react-query';
import { Empty } from 'antd';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import { DataTable, StatusChip, formatNumber, useSharedText, type TableColumn } from '../../shell/blocks';
import { lineRecordRequests } from '../requests';
import { bomTone, flattenBom, hasBom, type BomRow } from './model';
import { RecordPanel, type RecordTarget } from './RecordPanel';

export function AssemblyView({ target, onClose }: { target: RecordTarget; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const shared = useSharedText();
  const skuId = target.skuId ?? '';
  const tree = useQuery({
    queryKey: ['bom-tree', skuId],
    queryFn: () => lineRecordRequests.bomTree(skuId),
    enabled: skuId !== '',
    retry: false,
  });
  const noBom = <Empty description={t('lineRecords.assembly.noBom', 'This SKU has no BOM')} />;

  const columns: TableColumn<BomRow>[] = [
    {
      key: 'code',
      label: 'SKU',
      render: (r) => (
        <span style={{ paddingLeft: r.depth * 16 }}>{r.depth > 0 ? `└ ${r.code}` : r.code}</span>
      ),
    },
    {
      key: 'name',
      label: t('lineRecords.assembly.col.component', 'Component SKU'),
      render: (r) => r.name ?? '-',
    },
    {
      key: 'kind',
      label: shared('columns.type', 'Type'),
      render: (r) => <StatusChip status={r.kind} tones={{ [r.kind]: bomTone(r) }} />,
    },
    {
      key: 'quantity',
      label: t('lineRecords.assembly.col.qty', 'Qty'),
      align: 'right',
      render: (r) => formatNumber(r.quantity as number | undefined, { missing: '-' }),
    },
    {
      key: 'note',
      label: t('lineRecords.assembly.col.note', 'Note'),
      render: (r) => (r.wastePct === undefined || r.wastePct === null ? '-' : `${String(r.wastePct)}%`),
    },
  ];

  const body = () => {
    if (!skuId) return noBom;
    if (tree.isLoading)
      return <DataTable<BomRow> rows={[]} columns={columns} rowKey={(r) => r.key} loading />;
    if (!hasBom(tree.data)) return noBom;
    return (
      <DataTable<BomRow>
        rows={flattenBom(tree.data as Record<string, unknown>)}
        columns={columns}
        rowKey={(r) => r.key}
        size="small"
      />
    );
  };

  return (
    <RecordPanel
      title={t('lineRecords.assembly.title', 'Assembly (BOM)')}
      target={target}
      onClose={onClose}
      reload={() => void (skuId && tree.refetch())}
      busy={tree.isFetching}
      failure={tree.isError ? errorMessage(tree.error) : undefined}
    >
      {body()}
    </RecordPanel>
  );
}
