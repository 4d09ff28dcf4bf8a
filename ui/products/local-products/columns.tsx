// The local product list's columns.
import { Button, Flex, Tag, Typography } from 'antd';
import { CopyOutlined, EditOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { StatusChip, errorText, toast, type TableColumn } from '../../shell/blocks';
import { useKindLabel } from './kinds';
import { DimensionsPopover, InventoryPopover, StepPricePopover, SupplierPopover } from './popovers';
import { isDeleted } from './rules';
import { TagChip, type TagInfo } from './tags';
import type { Material } from './types';

const STATUS_TONES = { active: 'success', deleted: 'error' } as const;

export function useProductColumns({
  tagsOf,
  tagDict,
  onEditTags,
}: {
  tagsOf: (sku: string) => string[];
  tagDict: Map<string, TagInfo>;
  onEditTags: (row: Material) => void;
}): TableColumn<Material>[] {
  const { t } = useTranslation('vezade-material');
  const kindLabel = useKindLabel();

  const copySku = async (code: string) => {
    try {
      await navigator.clipboard.writeText(code);
      toast.success(t('localProduct.copied', 'Copied'));
    } catch (error) {
      toast.error(errorText(error));
    }
  };
  const secondLine = (text: string) => (
    <Typography.Text type="secondary" style={{ fontSize: 12 }}>
      {text}
    </Typography.Text>
  );

  return [
    {
      key: 'sku',
      label: t('localProduct.col.sku', 'SKU'),
      value: (r) => r.skuCode,
      render: (r) => (
        <div>
          <div>{r.skuName || '-'}</div>
          <Flex align="center" gap={2}>
            <Typography.Text code>{r.skuCode}</Typography.Text>
            <Button
              type="text"
              size="small"
              icon={<CopyOutlined />}
              aria-label={t('localProduct.copySku', 'Copy SKU')}
              title={t('localProduct.copySku', 'Copy SKU')}
              onClick={() => void copySku(r.skuCode)}
            />
          </Flex>
        </div>
      ),
    },
    {
      key: 'createdAt',
      label: t('localProduct.col.effectiveDate', 'Effective Date'),
      render: (r) => (
        <div>
          <div>{r.createdAt ? r.createdAt.slice(0, 10) : '-'}</div>
          {r.upc && secondLine(t('localProduct.barcode', { defaultValue: 'Barcode: {{upc}}', upc: r.upc }))}
        </div>
      ),
    },
    {
      key: 'brand',
      label: t('localProduct.col.category', 'Category'),
      render: (r) => (
        <div>
          <div>{r.brand || '-'}</div>
          {r.specification &&
            secondLine(t('localProduct.spec', { defaultValue: 'Spec: {{spec}}', spec: r.specification }))}
        </div>
      ),
    },
    {
      key: 'weight',
      label: t('localProduct.col.weight', 'Weight (kg)'),
      render: (r) => <DimensionsPopover row={r} />,
    },
    {
      key: 'costPrice',
      label: t('localProduct.col.purchaseCost', 'Purchase Cost'),
      render: (r) => <StepPricePopover row={r} />,
    },
    {
      key: 'supplier',
      label: t('localProduct.col.supplier', 'Supplier'),
      render: (r) => <SupplierPopover row={r} />,
    },
    {
      key: 'stock',
      label: t('localProduct.col.stock', 'Available Stock'),
      render: (r) => <InventoryPopover row={r} />,
    },
    {
      key: 'materialKind',
      label: t('localProduct.col.type', 'Type'),
      render: (r) => <Tag>{kindLabel(r.materialKind)}</Tag>,
    },
    {
      key: 'tags',
      label: t('localProduct.col.tags', 'Tags'),
      render: (r) => {
        const ids = tagsOf(r.skuCode);
        return (
          <Flex wrap align="center" gap={2}>
            {ids.length === 0
              ? '-'
              : ids.map((id) => <TagChip key={id} tag={tagDict.get(id) ?? { id, tagName: id }} />)}
            {!isDeleted(r) && (
              <Button
                type="text"
                size="small"
                icon={<EditOutlined />}
                title={t('localProduct.tags.edit', 'Edit')}
                aria-label={t('localProduct.tags.editFor', {
                  defaultValue: 'Edit tags of {{code}}',
                  code: r.skuCode,
                })}
                onClick={() => onEditTags(r)}
              />
            )}
          </Flex>
        );
      },
    },
    {
      key: 'status',
      label: t('localProduct.col.status', 'Status'),
      render: (r) => (
        <StatusChip
          status={isDeleted(r) ? 'deleted' : 'active'}
          tones={STATUS_TONES}
          label={(s) =>
            s === 'deleted'
              ? t('localProduct.status.deleted', 'Deleted')
              : t('localProduct.status.active', 'Active')
          }
        />
      ),
    },
  ];
}
