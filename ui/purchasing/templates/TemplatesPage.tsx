// Purchase plan templates: reusable item lists the service expands (materialises) into plan data.
import { useState } from 'react';
import { Button, Modal, Typography } from 'antd';
import {
  DeleteOutlined,
  EditOutlined,
  EyeOutlined,
  NodeExpandOutlined,
  PlusOutlined,
} from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import {
  FormDialog,
  ListBlock,
  StatusChip,
  confirm,
  formatDateTime,
  sendRequest,
  toast,
  useBlocksApi,
  type ListContext,
} from '../../shell/blocks';
import { errorMessage } from '../../shell/api';
import { purchaseDocRequest } from '../requests';
import { ItemsEditor } from './ItemsEditor';
import {
  copyText,
  emptyItem,
  itemsOf,
  templateBody,
  type PlanTemplate,
  type TemplateDetail,
  type TemplateItem,
} from './model';

type Editing = { id: string | null; name: string; remark: string; items: TemplateItem[] } | null;

export default function TemplatesPage() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const [editing, setEditing] = useState<Editing>(null);
  const [items, setItems] = useState<TemplateItem[]>([]);
  const [viewing, setViewing] = useState<TemplateDetail | null>(null);
  const [reload, setReload] = useState<{ run: () => Promise<void> }>({ run: async () => {} });
  const failed = (e: unknown) => toast.error(errorMessage(e));
  const detail = (r: PlanTemplate) =>
    sendRequest(api, purchaseDocRequest('templateGet', { id: r.id })) as Promise<TemplateDetail>;

  const openEditor = (next: NonNullable<Editing>, ctx: ListContext<PlanTemplate>) => {
    setReload({ run: ctx.reload });
    setItems(next.items);
    setEditing(next);
  };
  const edit = async (r: PlanTemplate, ctx: ListContext<PlanTemplate>) => {
    try {
      const d = await detail(r);
      openEditor(
        { id: r.id, name: d.model?.name ?? '', remark: d.model?.remark ?? '', items: itemsOf(d) },
        ctx,
      );
    } catch (e) {
      failed(e);
    }
  };
  const view = async (r: PlanTemplate) => {
    try {
      setViewing(await detail(r));
    } catch (e) {
      failed(e);
    }
  };
  const materialise = async (r: PlanTemplate, ctx: ListContext<PlanTemplate>) => {
    try {
      const answer = await sendRequest(api, purchaseDocRequest('templateMaterialize', { id: r.id }));
      // Say what happened to the copy: the plan data is only useful where it was copied.
      const copied = await copyText(JSON.stringify(answer, null, 2));
      if (copied) toast.success(t('template.materialized', '模板已展开,数据已复制到剪贴板'));
      else toast.info(t('template.materializedNoCopy', '模板已展开,但未能复制到剪贴板'));
      await sendRequest(api, purchaseDocRequest('templateMarkRun', { id: r.id }));
    } catch (e) {
      failed(e);
    }
    await ctx.reload();
  };
  const remove = async (r: PlanTemplate, ctx: ListContext<PlanTemplate>) => {
    const ok = await confirm({
      kind: 'danger',
      title: t('template.confirmDeleteTitle', '删除采购计划模板?'),
      message: t('template.confirmDelete', '确认删除该模板?'),
      confirmText: t('actions.delete', { ns: 'vezade-common', defaultValue: 'Delete' }),
    });
    if (!ok) return;
    try {
      await sendRequest(api, purchaseDocRequest('templateDelete', { id: r.id }));
      toast.success(t('template.deleted', '已删除'));
    } catch (e) {
      failed(e);
    }
    await ctx.reload();
  };
  const icon = (label: string, node: React.ReactNode, run: () => void, danger = false) => (
    <Button
      size="small"
      type="text"
      danger={danger}
      icon={node}
      aria-label={label}
      title={label}
      onClick={run}
    />
  );

  return (
    <>
      <ListBlock<PlanTemplate>
        testId="templates"
        title={t('template.title', '采购计划模板')}
        name="purchase-plan-templates"
        request={purchaseDocRequest('templateList')}
        paging={{ mode: 'none' }}
        texts={{ empty: t('template.empty', '暂无模板') }}
        columns={[
          {
            key: 'name',
            label: t('template.col.name', '模板名'),
            render: (r) => <Typography.Text strong>{r.name || '-'}</Typography.Text>,
          },
          { key: 'remark', label: t('template.col.remark', '备注'), render: (r) => r.remark || '-' },
          {
            key: 'isRun',
            label: t('template.col.isRun', '已使用'),
            render: (r) =>
              r.isRun ? <StatusChip status="run" tones={{ run: 'success' }} label={() => '✓'} /> : '-',
          },
          {
            key: 'refreshTime',
            label: t('template.col.refreshTime', '上次使用'),
            render: (r) => formatDateTime(r.refreshTime, { missing: '-' }),
          },
        ]}
        headerActions={(ctx) => (
          <Button
            type="primary"
            icon={<PlusOutlined />}
            onClick={() => openEditor({ id: null, name: '', remark: '', items: [emptyItem()] }, ctx)}
          >
            {t('template.new', '新建模板')}
          </Button>
        )}
        rowActions={(r, ctx) => (
          <>
            {icon(t('template.view', '查看'), <EyeOutlined />, () => void view(r))}
            {icon(t('template.edit', '编辑'), <EditOutlined />, () => void edit(r, ctx))}
            {icon(
              t('template.materialize', '展开为计划'),
              <NodeExpandOutlined />,
              () => void materialise(r, ctx),
            )}
            {icon(
              t('actions.delete', { ns: 'vezade-common', defaultValue: 'Delete' }),
              <DeleteOutlined />,
              () => void remove(r, ctx),
              true,
            )}
          </>
        )}
      />
      <FormDialog
        open={editing !== null}
        width={860}
        title={editing?.id ? t('template.editTitle', '编辑模板') : t('template.new', '新建模板')}
        initial={{ name: editing?.name ?? '', remark: editing?.remark ?? '' }}
        fields={[
          { key: 'name', label: t('template.col.name', '模板名'), required: true, full: true },
          { key: 'remark', label: t('template.col.remark', '备注'), kind: 'textarea', full: true },
        ]}
        validate={(values) =>
          String(values.name ?? '').trim() ? null : t('template.nameRequired', '请填写模板名')
        }
        submitText={t('template.save', '保存')}
        cancelText={t('template.cancel', '取消')}
        idPrefix="template"
        testId="template-editor"
        onClose={() => setEditing(null)}
        onSubmit={async (values) => {
          const id = editing?.id ?? null;
          const body = templateBody(
            String(values.name ?? ''),
            String(values.remark ?? ''),
            items,
            id !== null,
          );
          try {
            await sendRequest(
              api,
              id
                ? purchaseDocRequest('templateUpdate', { id }, body)
                : purchaseDocRequest('templateCreate', undefined, body),
            );
          } catch (e) {
            failed(e);
            throw e;
          }
          toast.success(t('template.saved', '保存成功'));
          await reload.run();
        }}
      >
        {() => <ItemsEditor items={items} onChange={setItems} />}
      </FormDialog>
      <Modal
        open={viewing !== null}
        title={viewing?.model?.name || '-'}
        onCancel={() => setViewing(null)}
        footer={<Button onClick={() => setViewing(null)}>{t('template.close', '关闭')}</Button>}
        width={720}
      >
        <pre data-testid="template-json" style={{ maxHeight: '60vh', overflow: 'auto', margin: 0 }}>
          {JSON.stringify(viewing, null, 2)}
        </pre>
      </Modal>
    </>
  );
}
