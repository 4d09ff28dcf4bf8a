import { useState } from 'react';
import { Alert, Button, Flex, Modal, Tag, Typography } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import {
  DocumentLineEditor,
  ListBlock,
  ProductPicker,
  RowIconButton,
  failureParts,
  fillText,
  formatMoney,
  sendRequest,
  toast,
  useBlocksApi,
  useDeleteRecord,
  useShared,
  withLineKey,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { materialRequest } from '../material-requests';
import { MONO, orDash, useMaterialText } from './common';
import { templateComponents, type TemplateLine } from './templateLines';

interface TemplateRow {
  parentSkuId: string;
  parentSkuCode?: string;
  parentSkuName?: string;
  componentCount?: number;
  lines?: { id: string; childSkuId: string; childSkuCode?: string; quantity: number; wastePct?: number }[];
  rolledUpCost?: number;
}

const emptyLine = (): TemplateLine => ({ childSkuId: '', quantity: '1', wastePct: '0' });
const SHOWN_LINES = 4;

export default function AssemblyTemplatesPage() {
  const text = useMaterialText();
  const shared = useShared();
  const api = useBlocksApi();
  const [open, setOpen] = useState<{ reload: () => Promise<void> } | null>(null);
  const [header, setHeader] = useState<FormValues>({});
  const [lines, setLines] = useState<TemplateLine[]>([]);
  const [problem, setProblem] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const deleteRecord = useDeleteRecord();

  const openNew = (reload: () => Promise<void>) => {
    setHeader({ parentSkuId: '' });
    setLines([withLineKey(emptyLine())]);
    setProblem(null);
    setOpen({ reload });
  };

  const save = async () => {
    if (!open) return;
    const parentSkuId = String(header.parentSkuId ?? '');
    if (!parentSkuId) {
      setProblem(text('assembly.parentRequired', 'Please select a parent SKU'));
      return;
    }
    const result = templateComponents(lines);
    if ('problem' in result) {
      setProblem(
        result.problem === 'none'
          ? text('assembly.componentRequired', 'Add at least 1 component')
          : text('assembly.duplicateChild', 'Duplicate child SKU'),
      );
      return;
    }
    setProblem(null);
    setSaving(true);
    try {
      await sendRequest(
        api,
        materialRequest('templateCreate', undefined, { parentSkuId, components: result.components }),
      );
      toast.success(text('assembly.created', 'Assembly template created'));
      setOpen(null);
      void open.reload();
    } catch (e) {
      setProblem(
        fillText(text('common.saveFailed', 'Save failed: {{status}} {{body}}'), failureParts(e)).trim(),
      );
    } finally {
      setSaving(false);
    }
  };

  const remove = async (row: TemplateRow, reload: () => Promise<void>) => {
    const gone = await deleteRecord(
      {
        title: text('assembly.confirmDeleteTitle', '删除组装模板?'),
        message: text('assembly.confirmDelete', 'Confirm delete the assembly template for {{code}}?', {
          code: row.parentSkuCode ?? row.parentSkuId,
        }),
      },
      materialRequest('templateDelete', { parentSkuId: row.parentSkuId }),
      {
        deleted: text('common.deleted', 'Deleted'),
        deleteFailed: text('common.deleteFailed', 'Delete failed'),
      },
    );
    if (gone) void reload();
  };

  const columns: TableColumn<TemplateRow>[] = [
    {
      key: 'parentSkuCode',
      label: text('assembly.col.parent', 'Parent SKU'),
      render: (r) => <span style={MONO}>{r.parentSkuCode ?? r.parentSkuId}</span>,
    },
    {
      key: 'parentSkuName',
      label: text('assembly.col.name', 'Product Name'),
      render: (r) => orDash(r.parentSkuName),
    },
    {
      key: 'componentCount',
      label: text('assembly.col.count', 'Components'),
      render: (r) => <Tag color="blue">{r.componentCount ?? r.lines?.length ?? 0}</Tag>,
    },
    {
      key: 'lines',
      label: text('assembly.col.details', 'Component Details'),
      render: (r) => {
        const all = r.lines ?? [];
        return (
          <Flex wrap gap={4}>
            {all.slice(0, SHOWN_LINES).map((l) => (
              <Tag key={l.id}>
                {`${l.childSkuCode || l.childSkuId} ×${l.quantity}`}
                {(l.wastePct ?? 0) > 0 ? ` (+${l.wastePct}%)` : ''}
              </Tag>
            ))}
            {all.length > SHOWN_LINES && <Tag>{`+${all.length - SHOWN_LINES}`}</Tag>}
          </Flex>
        );
      },
    },
    {
      key: 'rolledUpCost',
      label: text('assembly.col.cost', 'Rolled-up Cost'),
      align: 'right',
      render: (r) => <Typography.Text type="success">{formatMoney(r.rolledUpCost, 2)}</Typography.Text>,
    },
  ];

  const headerFields: FieldSpec[] = [
    {
      key: 'parentSkuId',
      label: text('assembly.form.parent', 'Parent SKU (Assembly)'),
      kind: 'custom',
      required: true,
      full: true,
      render: ({ value, onChange, id }) => (
        <ProductPicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(next) => onChange(next ?? '')}
        />
      ),
    },
  ];
  const valid = lines.filter((l) => l.childSkuId).length;

  return (
    <>
      <ListBlock<TemplateRow>
        title={text('assembly.title', 'Assembly Templates (BOM)')}
        name="assembly-templates"
        rowKey={(r) => r.parentSkuId}
        texts={{
          empty: text('assembly.empty', 'No templates'),
          loadFailed: text('common.loadFailedCap', 'Load failed: {{status}} {{body}}'),
        }}
        filters={[
          { key: 'search', kind: 'search', placeholder: text('assembly.search', 'Search parent SKU') },
        ]}
        request={(filters) =>
          materialRequest('templateList', undefined, { page: 1, pageSize: 100, ...filters })
        }
        paging={{ mode: 'none' }}
        summary={(_rows, answer) => (
          <Typography.Text type="secondary">
            {text('assembly.total', '{{count}} templates total', {
              count: Number((answer as { total?: number } | null)?.total ?? 0),
            })}
          </Typography.Text>
        )}
        columns={columns}
        headerActions={(ctx) => (
          <Button type="primary" icon={<PlusOutlined />} onClick={() => openNew(ctx.reload)}>
            {text('assembly.create', 'New Template')}
          </Button>
        )}
        rowActions={(r, ctx) => <RowIconButton kind="delete" onClick={() => void remove(r, ctx.reload)} />}
      />
      <Modal
        open={open !== null}
        width={820}
        title={text('assembly.dialogTitle', 'New Assembly Template')}
        onCancel={() => setOpen(null)}
        destroyOnHidden
        footer={null}
      >
        {problem && <Alert type="error" showIcon role="alert" title={problem} style={{ marginBottom: 12 }} />}
        <DocumentLineEditor<TemplateLine>
          title={text('assembly.editorTitle', 'Assembly Template BOM')}
          headerFields={headerFields}
          headerValues={header}
          onHeaderChange={(k, v) => setHeader((old) => ({ ...old, [k]: v }))}
          sectionTitle={text('assembly.components', 'Components')}
          addLabel={text('assembly.addLine', 'Add Component')}
          emptyText={text('assembly.noLines', 'No components')}
          columns={[
            {
              key: 'childSkuId',
              label: text('assembly.form.child', 'Child SKU'),
              render: ({ line, update }) => (
                <ProductPicker
                  label={false}
                  size="small"
                  style={{ minWidth: 280 }}
                  value={line.childSkuId || null}
                  onChange={(id) => update({ childSkuId: id ?? '' })}
                />
              ),
            },
            {
              key: 'quantity',
              label: text('assembly.form.quantity', 'Quantity'),
              kind: 'number',
              width: 110,
            },
            { key: 'wastePct', label: text('assembly.form.waste', 'Waste %'), kind: 'number', width: 110 },
          ]}
          lines={lines}
          onLinesChange={setLines}
          newLine={emptyLine}
          totals={text(
            'assembly.footer',
            'Valid component rows: {{count}} — rolled-up cost will be calculated from component costs after saving',
            { count: valid },
          )}
          actions={
            <>
              <Button onClick={() => setOpen(null)}>{shared('actions.cancel')}</Button>
              <Button type="primary" loading={saving} onClick={() => void save()}>
                {text('assembly.submit', 'Create Template')}
              </Button>
            </>
          }
        />
      </Modal>
    </>
  );
}
