import { useState } from 'react';
import { Button, Modal, Table, Tag, Typography } from 'antd';
import { HistoryOutlined } from '@ant-design/icons';
import {
  CrudPage,
  ProductPicker,
  formatDateTime,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { materialItemPath, materialRequest, materialRequests } from '../material-requests';
import { orDash, useMaterialText, type MaterialText } from './common';

export interface ProductMark {
  id: string;
  skuId: string;
  skuCode?: string;
  markKind?: string;
  content?: string;
  notes?: string;
  status?: string;
}

interface HistoryEntry {
  id: string;
  changeKind?: string;
  reason?: string;
  changedAt?: string;
}

const MARK_KINDS = [
  ['sticker', 'Sticker'],
  ['fnsku_label', 'FNSKU Label'],
  ['inner_box', 'Inner Box Label'],
  ['outer_box', 'Outer Box Label'],
  ['manual', 'Manual/Notice'],
] as const;

function kindLabel(text: MaterialText, kind: string | undefined): string {
  const known = MARK_KINDS.find(([value]) => value === kind);
  return known ? text(`mark.kind.${known[0]}`, known[1]) : (kind ?? '');
}

export default function LabelsPage() {
  const text = useMaterialText();
  const api = useBlocksApi();
  const [history, setHistory] = useState<HistoryEntry[] | null>(null);

  const openHistory = async (mark: ProductMark) => {
    try {
      const answer = await sendRequest(api, materialRequest('markHistory', { id: mark.id }));
      setHistory(Array.isArray(answer) ? (answer as HistoryEntry[]) : []);
    } catch {
      toast.error(text('mark.historyFailed', 'Failed to load history'));
    }
  };

  const columns: TableColumn<ProductMark>[] = [
    {
      key: 'markKind',
      label: text('mark.col.kind', 'Type'),
      width: 150,
      render: (r) => (r.markKind ? <Tag color="blue">{kindLabel(text, r.markKind)}</Tag> : '-'),
    },
    {
      key: 'content',
      label: text('mark.col.content', 'Content'),
      render: (r) =>
        r.content ? (
          <Typography.Text ellipsis={{ tooltip: r.content }} style={{ maxWidth: 320 }}>
            {r.content}
          </Typography.Text>
        ) : (
          '-'
        ),
    },
    {
      key: 'status',
      label: text('mark.col.status', 'Status'),
      width: 110,
      render: (r) =>
        r.status ? <Tag color={r.status === 'active' ? 'green' : undefined}>{r.status}</Tag> : '-',
    },
    { key: 'notes', label: text('mark.col.notes', 'Remark'), render: (r) => orDash(r.notes) },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'skuId',
      label: text('mark.form.sku', 'SKU'),
      kind: 'custom',
      required: true,
      lockedOnEdit: true,
      render: ({ value, onChange, id, disabled }) => (
        <ProductPicker
          id={id}
          label={false}
          disabled={disabled}
          value={(value as string) || null}
          onChange={(next) => onChange(next ?? '')}
        />
      ),
    },
    {
      key: 'markKind',
      label: text('mark.form.kind', 'Label Type'),
      kind: 'select',
      default: 'sticker',
      options: MARK_KINDS.map(([value]) => ({ value, label: kindLabel(text, value) })),
    },
    { key: 'content', label: text('mark.form.content', 'Content'), kind: 'textarea', full: true },
    { key: 'notes', label: text('mark.form.notes', 'Remark'), full: true },
  ];

  return (
    <>
      <CrudPage<ProductMark>
        title={text('mark.title', 'Product Labels')}
        name="material-marks"
        texts={{
          create: text('mark.create', 'New Label'),
          newTitle: text('mark.create', 'New Label'),
          editTitle: text('mark.edit', 'Edit Label'),
          created: text('common.created', 'Created successfully'),
          updated: text('common.updated', 'Updated successfully'),
          deleted: text('common.deleted', 'Deleted'),
          deleteFailed: text('common.deleteFailed', 'Delete failed'),
          saveFailed: text('common.saveFailed', 'Save failed: {{status}} {{body}}'),
          loadFailed: text('common.loadFailed', 'load failed: {{status}} {{body}}'),
          empty: text('mark.empty', 'No labels'),
        }}
        filters={[
          {
            key: 'skuId',
            kind: 'custom',
            live: true,
            width: 300,
            render: (value, onChange) => (
              <ProductPicker
                label={text('mark.filterSku', 'Filter by SKU')}
                value={(value as string) || null}
                onChange={(id) => onChange(id ?? '')}
              />
            ),
          },
        ]}
        list={(filters) =>
          materialRequest('markList', undefined, filters.skuId ? { skuId: filters.skuId } : undefined)
        }
        paging={{ mode: 'client', pageSize: 20 }}
        collection={materialRequests.markCreate.path}
        itemPath={(r) => materialItemPath('markItem', r.id)}
        newValues={(filters) => (filters.skuId ? { skuId: filters.skuId } : {})}
        columns={columns}
        fields={fields}
        toForm={(r): FormValues => ({ ...r })}
        requiredMessage={() => text('mark.skuRequired', 'Please select a SKU')}
        rowActions={(r) => (
          <Button
            size="small"
            type="text"
            icon={<HistoryOutlined />}
            aria-label={text('mark.historyAction', 'Change History')}
            title={text('mark.historyAction', 'Change History')}
            onClick={() => void openHistory(r)}
          />
        )}
        deleteConfirm={() => ({
          title: text('mark.confirmDeleteTitle', '删除标签?'),
          message: text('mark.confirmDelete', 'Confirm delete this label?'),
        })}
      />
      <Modal
        open={history !== null}
        title={text('mark.historyTitle', 'Label Change History')}
        onCancel={() => setHistory(null)}
        footer={<Button onClick={() => setHistory(null)}>{text('common.close', 'Close')}</Button>}
        width={640}
      >
        <Table<HistoryEntry>
          size="small"
          rowKey="id"
          pagination={false}
          dataSource={history ?? []}
          locale={{ emptyText: text('mark.noHistory', 'No history') }}
          columns={[
            { key: 'changeKind', dataIndex: 'changeKind', title: text('mark.history.kind', 'Change Type') },
            {
              key: 'reason',
              title: text('mark.history.reason', 'Reason'),
              render: (_: unknown, h: HistoryEntry) => orDash(h.reason),
            },
            {
              key: 'changedAt',
              title: text('mark.history.time', 'Time'),
              render: (_: unknown, h: HistoryEntry) => formatDateTime(h.changedAt),
            },
          ]}
        />
      </Modal>
    </>
  );
}
