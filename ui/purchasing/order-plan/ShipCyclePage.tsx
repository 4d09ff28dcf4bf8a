// Ship cycle parameters of one SKU: looked up as the SKU is typed (after a pause, the SKU encoded as
// one path segment, an older answer never replacing a newer one), and set or updated in a dialog.
import { useEffect, useRef, useState } from 'react';
import { Button, Input } from 'antd';
import { PlusOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { errorMessage } from '../../shell/api';
import {
  FormDialog,
  ListBlock,
  WarehousePicker,
  formatDateTime,
  listItems,
  sendRequest,
  toast,
  useBlocksApi,
  type ListContext,
} from '../../shell/blocks';
import { SHIP_CYCLES, planRequest } from '../planRequests';
import { givenFields, short, type ShipCycle } from './model';

/** Typing settles for this long before the look-up. */
export const SKU_PAUSE_MS = 300;

/** A text field that reports its text once typing pauses (a cleared field at once). */
function PausedInput({
  value,
  onChange,
  label,
}: {
  value: string;
  onChange: (v: string) => void;
  label: string;
}) {
  const [text, setText] = useState(value);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  return (
    <Input
      allowClear
      aria-label={label}
      placeholder={label}
      value={text}
      onChange={(e) => {
        const next = e.target.value;
        setText(next);
        clearTimeout(timer.current);
        if (next.trim() === '') onChange('');
        else timer.current = setTimeout(() => onChange(next), SKU_PAUSE_MS);
      }}
    />
  );
}

export default function ShipCyclePage() {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const [editing, setEditing] = useState<ListContext<ShipCycle> | null>(null);
  const lookupLabel = t('shipcycle.lookup', '输入 SKU 查询周期');

  return (
    <>
      <ListBlock<ShipCycle>
        testId="shipcycle"
        title={t('shipcycle.title', '备货周期参数')}
        name={SHIP_CYCLES}
        // Each SKU is its own cached request: only the answer for the SKU now typed is shown.
        request={(filters) => planRequest('cycleList', { sku: String(filters.sku ?? '-') })}
        enabled={(filters) => Boolean(filters.sku)}
        read={(answer, applied) => (applied.sku ? listItems<ShipCycle>(answer) : [])}
        paging={{ mode: 'none' }}
        filters={[
          {
            key: 'sku',
            kind: 'custom',
            width: 280,
            live: true,
            render: (value, onChange) => (
              <PausedInput value={String(value ?? '')} onChange={onChange} label={lookupLabel} />
            ),
          },
        ]}
        emptyState={(ctx) =>
          ctx.applied.sku ? t('shipcycle.noParams', '该 SKU 暂无参数') : t('shipcycle.enterSku', '请输入 SKU')
        }
        headerActions={(ctx) => (
          <Button type="primary" icon={<PlusOutlined />} onClick={() => setEditing(ctx)}>
            {t('shipcycle.set', '设置参数')}
          </Button>
        )}
        columns={[
          { key: 'sku', label: 'SKU' },
          {
            key: 'warehouseId',
            label: t('shipcycle.col.warehouse', '仓库'),
            render: (r) => short(r.warehouseId),
          },
          { key: 'transType', label: t('shipcycle.col.transType', '运输类型') },
          { key: 'minCycle', label: t('shipcycle.col.minCycle', '最小周期(天)') },
          { key: 'firstLegCharges', label: t('shipcycle.col.firstLeg', '头程成本') },
          {
            key: 'optTime',
            label: t('shipcycle.col.optTime', '更新时间'),
            render: (r) => formatDateTime(r.optTime, { missing: '-' }),
          },
        ]}
      />
      <FormDialog
        open={editing !== null}
        title={t('shipcycle.dialogTitle', '设置/更新周期参数')}
        submitText={t('shipcycle.save', '保存')}
        idPrefix="shipcycle"
        fields={[
          { key: 'sku', label: 'SKU', required: true },
          {
            key: 'warehouseId',
            label: t('shipcycle.col.warehouse', '仓库'),
            kind: 'custom',
            render: ({ value, onChange }) => (
              <WarehousePicker
                label={false}
                value={(value as string) || undefined}
                onChange={(id) => onChange(id ?? '')}
              />
            ),
          },
          { key: 'transType', label: t('shipcycle.col.transType', '运输类型') },
          { key: 'minCycle', label: t('shipcycle.col.minCycle', '最小周期(天)'), kind: 'number' },
          { key: 'firstLegCharges', label: t('shipcycle.col.firstLeg', '头程成本'), kind: 'number' },
        ]}
        validate={(v) => {
          if (!String(v.sku ?? '').trim()) return t('shipcycle.skuRequired', '请填写 SKU');
          const negative = ['minCycle', 'firstLegCharges'].some((k) => v[k] !== '' && Number(v[k]) < 0);
          return negative ? t('shipcycle.notNegative', '周期和成本不能为负数') : null;
        }}
        onSubmit={async (v) => {
          const body = { ...givenFields(v, ['minCycle', 'firstLegCharges']), sku: String(v.sku) };
          try {
            await sendRequest(api, planRequest('cycleSave', undefined, body));
          } catch (e) {
            toast.error(errorMessage(e));
            throw e;
          }
          toast.success(t('shipcycle.saved', '保存成功'));
          // The table shows another SKU unless the saved one is exactly the one searched.
          if (editing && editing.applied.sku === String(v.sku)) await editing.reload();
        }}
        onClose={() => setEditing(null)}
      />
    </>
  );
}
