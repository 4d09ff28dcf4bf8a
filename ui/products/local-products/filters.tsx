// The local product list's filters: search with its type, brand, kind, and the advanced pop-over.
import { useState } from 'react';
import { Button, Flex, Input, Popover, Radio, Select, Space } from 'antd';
import { useTranslation } from 'react-i18next';
import type { FilterContext, FilterValues, ListFilter } from '../../shell/blocks';
import { useKindLabel } from './kinds';
import { EMPTY_FILTERS, type ListFilters, type ProductType } from './rules';
import { MATERIAL_KINDS } from './types';

/** The filters as the list rules read them (the block keeps only the non-empty ones). */
export function listFiltersOf(applied: FilterValues): ListFilters {
  const text = (key: keyof ListFilters) => String(applied[key] ?? EMPTY_FILTERS[key]);
  return {
    searchType: text('searchType') as ListFilters['searchType'],
    search: text('search'),
    brand: text('brand'),
    kind: text('kind'),
    productType: text('productType') as ProductType,
    status: text('status') as ListFilters['status'],
    localSkus: text('localSkus'),
  };
}

export const INITIAL_FILTERS: FilterValues = { ...EMPTY_FILTERS };

const PRODUCT_TYPES: ProductType[] = ['all', 'single', 'assembly', 'semi_finished'];

function AdvancedFilter({ ctx }: { ctx: FilterContext }) {
  const { t } = useTranslation('vezade-material');
  const [open, setOpen] = useState(false);
  const values = listFiltersOf(ctx.values);
  const row = (label: string, control: React.ReactNode) => (
    <div style={{ marginBottom: 10 }}>
      <div style={{ marginBottom: 4 }}>{label}</div>
      {control}
    </div>
  );
  const content = (
    <div style={{ width: 380 }}>
      {row(
        t('localProduct.advanced.type', 'Type'),
        <Radio.Group
          value={values.productType}
          onChange={(e) => ctx.set({ productType: e.target.value as ProductType })}
          options={PRODUCT_TYPES.map((v) => ({
            value: v,
            label: t(`localProduct.productType.${v}`, {
              defaultValue: {
                all: 'All Products',
                single: 'Single Products',
                assembly: 'Assembly Products',
                semi_finished: 'To-Assemble Products',
              }[v],
            }),
          }))}
        />,
      )}
      {row(
        t('localProduct.advanced.status', 'Product Status'),
        <Radio.Group
          value={values.status}
          // The status applies at once; the other filters wait for "Search" or "Confirm".
          onChange={(e) => ctx.set({ status: e.target.value as string }, { now: true })}
          options={[
            { value: '0', label: t('localProduct.advanced.enabled', 'Enabled') },
            { value: '1', label: t('localProduct.advanced.disabled', 'Disabled') },
          ]}
        />,
      )}
      {row(
        t('localProduct.advanced.localSkus', 'Local SKUs'),
        <Input.TextArea
          aria-label={t('localProduct.advanced.localSkus', 'Local SKUs')}
          autoSize={{ minRows: 3, maxRows: 6 }}
          placeholder={t(
            'localProduct.advanced.localSkusPlaceholder',
            'Enter local SKUs separated by commas',
          )}
          value={values.localSkus}
          onChange={(e) => ctx.set({ localSkus: e.target.value })}
        />,
      )}
      <Flex justify="flex-end">
        <Button
          type="primary"
          onClick={() => {
            setOpen(false);
            ctx.apply();
          }}
        >
          {t('localProduct.advanced.confirm', 'Confirm')}
        </Button>
      </Flex>
    </div>
  );
  return (
    <Popover trigger="click" open={open} onOpenChange={setOpen} content={content} placement="bottom">
      <Button>{t('localProduct.advancedFilter', 'Advanced Filter')}</Button>
    </Popover>
  );
}

export function useProductFilters(): ListFilter[] {
  const { t } = useTranslation('vezade-material');
  const kindLabel = useKindLabel();
  const placeholder = t('localProduct.searchPlaceholder', 'Search SKU / name / seller SKU');
  const brand = t('localProduct.brand', 'Brand');
  const kind = t('localProduct.materialType', 'Material Type');
  return [
    {
      key: 'search',
      kind: 'custom',
      live: false,
      width: 400,
      render: (value, onChange, ctx) => (
        <Space.Compact style={{ width: '100%' }}>
          <Select
            aria-label={t('localProduct.searchType.label', 'Search type')}
            style={{ width: 130 }}
            value={listFiltersOf(ctx.values).searchType}
            onChange={(v) => ctx.set({ searchType: v })}
            options={(['sku', 'name', 'supplier', 'remark'] as const).map((v) => ({
              value: v,
              label: t(`localProduct.searchType.${v}`, {
                defaultValue: { sku: 'SKU', name: 'Product Name', supplier: 'Supplier', remark: 'Remark' }[v],
              }),
            }))}
          />
          <Input
            allowClear
            aria-label={placeholder}
            placeholder={placeholder}
            value={String(value ?? '')}
            onChange={(e) => onChange(e.target.value)}
            onPressEnter={ctx.apply}
          />
        </Space.Compact>
      ),
    },
    { key: 'brand', kind: 'search', label: brand, placeholder: brand, width: 160 },
    {
      key: 'kind',
      kind: 'select',
      live: false,
      label: kind,
      placeholder: kind,
      width: 160,
      options: MATERIAL_KINDS.map((k) => ({ value: k, label: kindLabel(k) })),
    },
    {
      key: 'advanced',
      kind: 'custom',
      live: false,
      width: 140,
      render: (_value, _onChange, ctx) => <AdvancedFilter ctx={ctx} />,
    },
  ];
}
