// The items of a plan template: a card per item with its product, quantity and price, and its
// marketplace SKU sub-entries in a line table.
import { Button, Card, Flex, Typography } from 'antd';
import { DeleteOutlined, PlusOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { DocumentLineEditor, FormGrid } from '../../shell/blocks';
import { emptyItem, emptySub, type TemplateItem, type TemplateSub } from './model';

export function ItemsEditor({
  items,
  onChange,
}: {
  items: TemplateItem[];
  onChange: (items: TemplateItem[]) => void;
}) {
  const { t } = useTranslation('vezade-purchase');
  const update = (index: number, patch: Partial<TemplateItem>) =>
    onChange(items.map((item, i) => (i === index ? { ...item, ...patch } : item)));
  return (
    <Flex vertical gap={12}>
      <Flex justify="space-between" align="center">
        <Typography.Text strong>{t('template.items', '明细项')}</Typography.Text>
        <Button size="small" icon={<PlusOutlined />} onClick={() => onChange([...items, emptyItem()])}>
          {t('template.addItem', '增明细')}
        </Button>
      </Flex>
      {items.map((item, index) => (
        <Card
          key={item.key}
          size="small"
          data-testid="template-item"
          extra={
            <Button
              size="small"
              danger
              icon={<DeleteOutlined />}
              onClick={() => onChange(items.filter((_, i) => i !== index))}
            >
              {t('template.removeItem', '删除明细')}
            </Button>
          }
        >
          <FormGrid
            columns={3}
            idPrefix={`template-item-${item.key}`}
            fields={[
              { key: 'materialId', label: t('template.materialId', 'material ID') },
              { key: 'planAmount', label: t('template.planAmount', '建议补货量'), kind: 'number' },
              { key: 'itemPrice', label: t('template.itemPrice', '单价'), kind: 'number' },
            ]}
            values={item as unknown as Record<string, unknown>}
            onChange={(k, v) => update(index, { [k]: String(v ?? '') } as Partial<TemplateItem>)}
          />
          <DocumentLineEditor<TemplateSub>
            sectionTitle={t('template.subs', '关联 SKU(MSKU 维度)')}
            tableLabel={t('template.subs', '关联 SKU(MSKU 维度)')}
            addLabel={t('template.addSub', '增 SKU')}
            emptyText={t('template.noSubs', '暂无关联 SKU')}
            lines={item.subs}
            onLinesChange={(subs) => update(index, { subs })}
            newLine={emptySub}
            columns={[
              { key: 'sku', label: 'SKU', placeholder: 'SKU' },
              { key: 'marketplaceId', label: 'marketplace', placeholder: 'marketplace' },
              { key: 'needShip', label: t('template.needShip', '需发量'), kind: 'number', width: 120 },
            ]}
          />
        </Card>
      ))}
    </Flex>
  );
}
