// The creation dialog of a purchase plan: header fields and item lines; items that name a warehouse
// become the plan's first allocation.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import {
  CurrencyPicker,
  DocumentLineEditor,
  FormDialog,
  ProductPicker,
  WarehousePicker,
  failureParts,
  sendRequest,
  toast,
  useBlocksApi,
  withLineKey,
} from '../../shell/blocks';
import { planRequest } from '../planRequests';
import { failedWith } from './actions';
import {
  createBody,
  emptyDraftItem,
  initialAllocations,
  keptItems,
  type DraftItem,
  type DraftPlan,
} from './model';

export function CreatePlanDialog({
  open,
  onClose,
  onCreated,
}: {
  open: boolean;
  onClose: () => void;
  onCreated: () => void;
}) {
  const { t } = useTranslation('vezade-purchase');
  const api = useBlocksApi();
  const [items, setItems] = useState<DraftItem[]>([withLineKey(emptyDraftItem())]);
  useEffect(() => {
    if (open) setItems([withLineKey(emptyDraftItem())]);
  }, [open]);

  const submit = async (values: Record<string, unknown>) => {
    const plan: DraftPlan = {
      planName: String(values.planName ?? ''),
      currency: String(values.currency || 'CNY'),
      expectedDeliveryDate: String(values.expectedDeliveryDate ?? ''),
      notes: String(values.notes ?? ''),
    };
    let created: { id?: string } | null;
    try {
      created = (await sendRequest(api, planRequest('planCreate', undefined, createBody(plan, items)))) as {
        id?: string;
      } | null;
    } catch (e) {
      toast.error(failedWith(t('plan.saveFailed', 'Save failed'), e));
      throw e;
    }
    const allocations = initialAllocations(items);
    if (created?.id && allocations.length > 0) {
      try {
        await sendRequest(
          api,
          planRequest('planAllocations', { id: created.id }, { materials: allocations }),
        );
      } catch (e) {
        // The plan exists; only its allocation is missing.
        toast.error(`${t('plan.warehouseAllocFailed', '仓库分配保存失败')}: ${failureParts(e).status}`);
      }
    }
    toast.success(t('plan.created', 'Purchase plan created'));
    onCreated();
  };

  return (
    <FormDialog
      open={open}
      width={960}
      title={t('plan.modal.create', 'New Purchase Plan')}
      submitText={t('actions.create', { ns: 'vezade-common', defaultValue: 'Create' })}
      idPrefix="plan-create"
      testId="plan-create"
      initial={{ currency: 'CNY' }}
      fields={[
        { key: 'planName', label: t('plan.modal.planName', 'Plan Name') },
        {
          key: 'currency',
          label: t('plan.modal.currency', '币种'),
          kind: 'custom',
          render: ({ value, onChange }) => (
            <CurrencyPicker
              label={false}
              value={String(value || 'CNY')}
              onChange={(code) => onChange(code ?? 'CNY')}
            />
          ),
        },
        { key: 'expectedDeliveryDate', label: t('plan.modal.expectedDate', 'Expected Date'), kind: 'date' },
        { key: 'notes', label: t('plan.modal.remark', 'Remark') },
      ]}
      validate={() =>
        keptItems(items).length === 0 ? t('plan.atLeastOneItem', 'Add at least one SKU item') : null
      }
      onSubmit={submit}
      onClose={onClose}
    >
      {() => (
        <DocumentLineEditor<DraftItem>
          sectionTitle={t('plan.modal.items', 'Plan Items')}
          tableLabel={t('plan.modal.items', 'Plan Items')}
          addLabel={t('common.addLine', '添加')}
          lines={items}
          onLinesChange={setItems}
          newLine={emptyDraftItem}
          minLines={1}
          lineTestId="plan-item"
          columns={[
            {
              key: 'skuId',
              label: 'SKU',
              render: ({ line, update }) => (
                <ProductPicker
                  label={false}
                  value={line.skuId}
                  onChange={(id) => update({ skuId: id ?? '' })}
                />
              ),
            },
            {
              key: 'quantity',
              label: t('plan.modal.quantity', 'Quantity'),
              inputMode: 'decimal',
              width: 120,
            },
            {
              key: 'unitPrice',
              label: t('plan.modal.expectedUnitPrice', 'Estimated Unit Price'),
              inputMode: 'decimal',
              width: 140,
            },
            {
              key: 'warehouseId',
              label: t('plan.modal.warehouse', '仓库'),
              render: ({ line, update }) => (
                <WarehousePicker
                  label={false}
                  value={line.warehouseId}
                  onChange={(id) => update({ warehouseId: id ?? '' })}
                />
              ),
            },
          ]}
        />
      )}
    </FormDialog>
  );
}
