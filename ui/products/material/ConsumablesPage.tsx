import { useState } from 'react';
import { Button, Tag } from 'antd';
import { SafetyOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import {
  CrudPage,
  CurrencyPicker,
  buildBody,
  formatNumber,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { materialItemPath, materialRequest, materialRequests } from '../material-requests';
import { numberOr, orDash, useMaterialText } from './common';
import { SafetyStockDialog } from './SafetyStockDialog';

export interface Consumable {
  id: string;
  consumableCode: string;
  consumableName: string;
  unit?: string;
  defaultUnitCost?: number | null;
  currency?: string;
  description?: string;
  isActive?: boolean;
}

function ActiveChip({ active }: { active: unknown }) {
  const { t } = useTranslation('vezade-common');
  return active ? (
    <Tag color="green">{t('status.enabled', 'Enabled')}</Tag>
  ) : (
    <Tag>{t('status.disabled', 'Disabled')}</Tag>
  );
}

export default function ConsumablesPage() {
  const text = useMaterialText();
  const [safetyFor, setSafetyFor] = useState<Consumable | null>(null);
  const columns: TableColumn<Consumable>[] = [
    { key: 'consumableCode', label: text('consumable.col.code', 'Code') },
    { key: 'consumableName', label: text('consumable.col.name', 'Name') },
    { key: 'unit', label: text('consumable.col.unit', 'Unit'), render: (r) => orDash(r.unit) },
    {
      key: 'defaultUnitCost',
      label: text('consumable.col.cost', 'Default Cost'),
      render: (r) =>
        r.defaultUnitCost == null ? '-' : `${formatNumber(r.defaultUnitCost)} ${r.currency ?? ''}`.trim(),
    },
    {
      key: 'isActive',
      label: text('consumable.col.status', 'Status'),
      render: (r) => <ActiveChip active={r.isActive} />,
    },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'consumableCode',
      label: text('consumable.form.code', 'Consumable Code'),
      required: true,
      lockedOnEdit: true,
    },
    { key: 'consumableName', label: text('consumable.form.name', 'Consumable Name'), required: true },
    { key: 'unit', label: text('consumable.form.unit', 'Unit'), default: 'pcs' },
    { key: 'defaultUnitCost', label: text('consumable.form.cost', 'Default Unit Cost'), kind: 'number' },
    {
      key: 'currency',
      label: text('consumable.form.currency', 'Currency'),
      kind: 'custom',
      default: 'CNY',
      render: ({ value, onChange, id }) => (
        <CurrencyPicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(c) => onChange(c ?? '')}
        />
      ),
    },
    {
      key: 'description',
      label: text('consumable.form.description', 'Description'),
      kind: 'textarea',
      full: true,
    },
  ];
  return (
    <>
      <CrudPage<Consumable>
        title={text('consumable.title', 'Consumable Management')}
        texts={{
          create: text('consumable.create', 'New Consumable'),
          newTitle: text('consumable.create', 'New Consumable'),
          editTitle: text('consumable.edit', 'Edit Consumable'),
          created: text('common.created', 'Created successfully'),
          updated: text('common.updated', 'Updated successfully'),
          deleted: text('common.deleted', 'Deleted'),
          deleteFailed: text('common.deleteFailed', 'Delete failed'),
          saveFailed: text('common.saveFailed', 'Save failed: {{status}} {{body}}'),
          loadFailed: text('common.loadFailed', 'load failed: {{status}} {{body}}'),
          empty: text('consumable.empty', 'No consumables'),
        }}
        list={materialRequest('consumableList')}
        collection={materialRequests.consumableCreate.path}
        itemPath={(r) => materialItemPath('consumableItem', r.id)}
        columns={columns}
        fields={fields}
        toForm={(r): FormValues => ({
          ...r,
          defaultUnitCost: r.defaultUnitCost == null ? '' : String(r.defaultUnitCost),
        })}
        toBody={(values, editing) => ({
          ...buildBody(fields, values, { trim: true, clearedAsNull: editing !== null }),
          // Always sent; a cleared picker falls back to yuan.
          currency: (values.currency as string) || 'CNY',
          unit: String(values.unit ?? '').trim() || 'pcs',
          ...(Number.isFinite(numberOr(values.defaultUnitCost, Number.NaN))
            ? { defaultUnitCost: numberOr(values.defaultUnitCost, 0) }
            : {}),
        })}
        requiredMessage={() => text('consumable.required', 'Code and name are required')}
        rowActions={(r) => (
          <Button
            size="small"
            type="text"
            icon={<SafetyOutlined />}
            aria-label={text('consumable.safety.action', 'Safety Stock')}
            title={text('consumable.safety.action', 'Safety Stock')}
            onClick={() => setSafetyFor(r)}
          />
        )}
        deleteConfirm={(r) => ({
          title: text('consumable.confirmDeleteTitle', '删除辅料?'),
          message: text('consumable.confirmDelete', 'Confirm delete consumable {{name}}?', {
            name: r.consumableName,
          }),
        })}
      />
      <SafetyStockDialog consumable={safetyFor} onClose={() => setSafetyFor(null)} />
    </>
  );
}
