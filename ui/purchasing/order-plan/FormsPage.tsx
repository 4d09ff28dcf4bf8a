// Ship plan forms: server-paged list with approval status, approve, mark sent out, create with
// lines, detail and delete.
import { useMemo, useState } from 'react';
import { Alert, Button, Descriptions, Modal, Spin } from 'antd';
import { EyeOutlined, PlusOutlined } from '@ant-design/icons';
import { useQuery } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { errorMessage, useInvalidateList } from '../../shell/api';
import {
  DataTable,
  DocumentLineEditor,
  FormDialog,
  ListBlock,
  RowIconButton,
  StatusActionButtons,
  StatusChip,
  WarehousePicker,
  formatDateTime,
  formatQuantity,
  sendRequest,
  toast,
  useBlocksApi,
  useDeleteRecord,
  withLineKey,
  type StatusActions,
} from '../../shell/blocks';
import { ORDER_PLAN_FORMS, planRequest } from '../planRequests';
import {
  AUDIT_TONES,
  AUDIT_WORDS,
  auditOf,
  emptyEntry,
  keptEntries,
  short,
  type EntryLine,
  type FormEntry,
  type ShipPlanForm,
} from './model';

const auditChip = (form: ShipPlanForm) => (
  <StatusChip status={auditOf(form)} tones={AUDIT_TONES} label={(s) => AUDIT_WORDS[s]} />
);

function FormDetail({ id, onClose }: { id: string | null; onClose: () => void }) {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const query = useQuery({
    queryKey: [ORDER_PLAN_FORMS, 'detail', id],
    queryFn: async () =>
      (await sendRequest(api, planRequest('formDetail', { id: id ?? '' }))) as {
        form?: ShipPlanForm;
        entries?: FormEntry[];
      },
    enabled: id !== null,
    retry: false,
  });
  const form = query.data?.form;
  return (
    <Modal
      open={id !== null}
      title={form?.number || '-'}
      onCancel={onClose}
      footer={<Button onClick={onClose}>{t('orderPlanForm.close', '关闭')}</Button>}
    >
      {query.isPending && <Spin />}
      {query.isError && <Alert type="error" showIcon title={errorMessage(query.error)} />}
      {form && (
        <>
          <Descriptions size="small" column={2} style={{ marginBottom: 12 }}>
            <Descriptions.Item label={t('orderPlanForm.col.warehouse', '仓库')}>
              {short(form.warehouseId, 12)}
            </Descriptions.Item>
            <Descriptions.Item label={t('orderPlanForm.col.status', '状态')}>
              {auditChip(form)}
            </Descriptions.Item>
            <Descriptions.Item label={t('orderPlanForm.col.isOut', '已出库')}>
              {form.isOut ? '✓' : '✗'}
            </Descriptions.Item>
            <Descriptions.Item label={t('orderPlanForm.createdAt', '创建')}>
              {formatDateTime(form.createTime, { missing: '-' })}
            </Descriptions.Item>
            {form.remark && (
              <Descriptions.Item label={t('orderPlanForm.remark', '备注')} span={2}>
                {form.remark}
              </Descriptions.Item>
            )}
          </Descriptions>
          <DataTable<FormEntry>
            rows={query.data?.entries ?? []}
            rowKey={(e) => String(e.id ?? e.sku)}
            empty={t('orderPlanForm.noEntries', '无明细')}
            columns={[
              { key: 'sku', label: 'SKU', render: (e) => e.sku || e.materialId || '-' },
              {
                key: 'quantity',
                label: t('orderPlanForm.quantity', '数量'),
                render: (e) => formatQuantity(e.quantity),
              },
            ]}
          />
        </>
      )}
    </Modal>
  );
}

export default function FormsPage() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const invalidate = useInvalidateList();
  const remove = useDeleteRecord();
  const [creating, setCreating] = useState(false);
  const [lines, setLines] = useState<EntryLine[]>([withLineKey(emptyEntry())]);
  const [viewing, setViewing] = useState<string | null>(null);
  const actions = useMemo<StatusActions<ShipPlanForm>>(
    () => ({
      status: auditOf,
      name: (f) => f.number || short(f.id),
      actions: [
        {
          key: 'done',
          label: t('orderPlanForm.approve', '审核通过'),
          from: ['0', '1', '9'],
          primary: true,
          request: (f) => sendRequest(api, planRequest('formApprove', { id: f.id })),
          success: t('orderPlanForm.approved', '审核通过'),
          failure: errorMessage,
        },
        {
          key: 'done-out',
          label: t('orderPlanForm.markOut', '标记出库'),
          from: ['2'],
          when: (f) => !f.isOut,
          request: (f) => sendRequest(api, planRequest('formOut', { id: f.id })),
          success: t('orderPlanForm.markedOut', '已标记出库'),
          failure: errorMessage,
        },
      ],
    }),
    [t, api],
  );

  return (
    <>
      <ListBlock<ShipPlanForm>
        testId="order-plan-forms"
        title={t('orderPlanForm.title', '发货计划单')}
        name={ORDER_PLAN_FORMS}
        request={(filters, page) => planRequest('formList', undefined, { ...page, ...filters })}
        paging={{ mode: 'server', pageSize: 20, pager: 'simple' }}
        texts={{ empty: t('orderPlanForm.empty', '无数据'), total: t('orderPlanForm.total', '共 {{total}}') }}
        filters={[
          {
            key: 'warehouseId',
            kind: 'custom',
            render: (value, onChange) => (
              <WarehousePicker
                label={false}
                value={(value as string) || undefined}
                onChange={(id) => onChange(id ?? '')}
              />
            ),
          },
          {
            key: 'auditStatus',
            kind: 'select',
            placeholder: t('orderPlanForm.col.status', '状态'),
            options: [
              { value: '', label: t('orderPlanForm.all', '全部') },
              ...Object.entries(AUDIT_WORDS).map(([value, label]) => ({ value: Number(value), label })),
            ],
          },
        ]}
        headerActions={() => (
          <Button
            type="primary"
            icon={<PlusOutlined />}
            onClick={() => {
              setLines([withLineKey(emptyEntry())]);
              setCreating(true);
            }}
          >
            {t('orderPlanForm.new', '新建计划单')}
          </Button>
        )}
        columns={[
          {
            key: 'number',
            label: t('orderPlanForm.col.number', '单号'),
            render: (f) => f.number || short(f.id),
          },
          {
            key: 'warehouseId',
            label: t('orderPlanForm.col.warehouse', '仓库'),
            render: (f) => short(f.warehouseId),
          },
          { key: 'auditStatus', label: t('orderPlanForm.col.status', '状态'), render: auditChip },
          {
            key: 'isOut',
            label: t('orderPlanForm.col.isOut', '已出库'),
            render: (f) =>
              f.isOut ? <StatusChip status="out" tones={{ out: 'success' }} label={() => '✓'} /> : '-',
          },
          {
            key: 'createTime',
            label: t('orderPlanForm.col.createTime', '创建时间'),
            render: (f) => formatDateTime(f.createTime, { missing: '-' }),
          },
        ]}
        rowActions={(f, ctx) => (
          <>
            <RowIconButton
              icon={<EyeOutlined />}
              label={t('orderPlanForm.view', '查看')}
              onClick={() => setViewing(f.id)}
            />
            <StatusActionButtons decl={actions} record={f} onDone={() => void ctx.reload()} />
            <RowIconButton
              kind="delete"
              onClick={async () => {
                const gone = await remove(
                  {
                    title: t('orderPlanForm.deleteTitle', '删除备货计划单?'),
                    message: t('orderPlanForm.deleteMessage', '确认删除该计划单?'),
                  },
                  planRequest('formDelete', { id: f.id }),
                );
                if (gone) await ctx.reload();
              }}
            />
          </>
        )}
      />
      <FormDialog
        open={creating}
        width={760}
        title={t('orderPlanForm.createTitle', '新建发货计划单')}
        submitText={t('orderPlanForm.save', '保存')}
        idPrefix="ship-plan-form"
        fields={[
          { key: 'number', label: t('orderPlanForm.number', '单号(留空自动生成)') },
          {
            key: 'warehouseId',
            label: t('orderPlanForm.col.warehouse', '仓库'),
            kind: 'custom',
            required: true,
            render: ({ value, onChange }) => (
              <WarehousePicker
                label={false}
                value={(value as string) || undefined}
                onChange={(id) => onChange(id ?? '')}
              />
            ),
          },
          { key: 'remark', label: t('orderPlanForm.remark', '备注'), kind: 'textarea', full: true },
        ]}
        validate={(v) => {
          if (!v.warehouseId) return t('orderPlanForm.pickWarehouse', '请选择仓库');
          return keptEntries(lines).length === 0 ? t('orderPlanForm.atLeastOne', '请至少添加一行明细') : null;
        }}
        onSubmit={async (v) => {
          const number = String(v.number ?? '').trim();
          const remark = String(v.remark ?? '').trim();
          const body = {
            ...(number ? { number } : {}),
            warehouseId: v.warehouseId,
            ...(remark ? { remark } : {}),
            entries: keptEntries(lines),
          };
          try {
            await sendRequest(api, planRequest('formCreate', undefined, body));
          } catch (e) {
            toast.error(errorMessage(e));
            throw e;
          }
          toast.success(t('orderPlanForm.created', '创建成功'));
          void invalidate(ORDER_PLAN_FORMS);
        }}
        onClose={() => setCreating(false)}
      >
        {() => (
          <DocumentLineEditor<EntryLine>
            sectionTitle={t('orderPlanForm.entries', '明细')}
            tableLabel={t('orderPlanForm.entries', '明细')}
            addLabel={t('orderPlanForm.addLine', '增明细行')}
            lines={lines}
            onLinesChange={setLines}
            newLine={emptyEntry}
            lineTestId="ship-plan-entry"
            columns={[
              { key: 'sku', label: 'SKU', placeholder: 'SKU' },
              {
                key: 'quantity',
                label: t('orderPlanForm.quantity', '数量'),
                placeholder: t('orderPlanForm.quantity', '数量'),
                inputMode: 'decimal',
                width: 140,
              },
            ]}
          />
        )}
      </FormDialog>
      <FormDetail id={viewing} onClose={() => setViewing(null)} />
    </>
  );
}
