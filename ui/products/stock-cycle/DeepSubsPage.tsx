// The per-product sub-tables: supplier step prices and per-country customs items of the chosen SKU.
import { useRef, useState } from 'react';
import { Empty, Tabs } from 'antd';
import {
  CrudPage,
  CurrencyPicker,
  PageFrame,
  PageHeader,
  ProductPicker,
  SupplierPicker,
  formatNumber,
  type FieldSpec,
  type FormValues,
  type TableColumn,
} from '../../shell/blocks';
import { numberOr, orDash, useMaterialText, type MaterialText } from '../material/common';
import { recordPath, recordRequest } from '../record-requests';

interface StepPrice {
  id: string;
  supplierId: string;
  amount?: number;
  price?: number;
  currency?: string;
}

interface CustomsItem {
  id: string;
  country: string;
  code?: string;
  fee?: number;
  taxRate?: number;
  currency?: string;
  declaredName?: string;
  unitWeight?: number;
  originCountry?: string;
  remark?: string;
}

const num = (v: unknown) => formatNumber(v as number, { missing: '-' });

/** A customs item as sent: the country upper-cased, the numbers only when filled. */
export function customsItemBody(values: FormValues): Record<string, unknown> {
  const body: Record<string, unknown> = {};
  for (const key of ['code', 'currency', 'declaredName', 'originCountry', 'remark'])
    body[key] = String(values[key] ?? '');
  body.country = String(values.country ?? '')
    .trim()
    .toUpperCase();
  for (const key of ['fee', 'taxRate', 'unitWeight']) {
    const n = numberOr(values[key], Number.NaN);
    if (Number.isFinite(n)) body[key] = n;
  }
  return body;
}

const deleteAsk = (text: MaterialText) => () => ({
  title: text('deepSubs.confirmDelete', '确认删除?'),
  message: text('deepSubs.confirmDelete', '确认删除?'),
});

function StepPrices({ text, materialId }: { text: MaterialText; materialId: string }) {
  const columns: TableColumn<StepPrice>[] = [
    {
      key: 'supplierId',
      label: text('deepSubs.col.supplier', '供应商'),
      render: (r) => orDash(r.supplierId?.slice(0, 12)),
    },
    { key: 'amount', label: text('deepSubs.col.amount', '起订量'), render: (r) => num(r.amount) },
    {
      key: 'price',
      label: text('deepSubs.col.price', '单价'),
      render: (r) => <strong>{num(r.price)}</strong>,
    },
    { key: 'currency', label: text('deepSubs.col.currency', '币种'), render: (r) => orDash(r.currency) },
  ];
  const fields: FieldSpec[] = [
    {
      key: 'supplierId',
      label: text('deepSubs.col.supplier', '供应商'),
      kind: 'custom',
      required: true,
      render: ({ value, onChange, id }) => (
        <SupplierPicker
          id={id}
          label={false}
          value={(value as string) || null}
          onChange={(v) => onChange(v ?? '')}
        />
      ),
    },
    { key: 'amount', label: text('deepSubs.col.amount', '起订量'), kind: 'number', default: '0' },
    { key: 'price', label: text('deepSubs.col.price', '单价'), kind: 'number', default: '0' },
    {
      key: 'currency',
      label: text('deepSubs.col.currency', '币种'),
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
  ];
  return (
    <CrudPage<StepPrice>
      title={text('deepSubs.tab.stepwise', '供应商阶梯价')}
      idPrefix="stepwise"
      texts={{
        create: text('deepSubs.addStepwise', '增阶梯价'),
        newTitle: text('deepSubs.newStepwise', '新增阶梯价'),
        created: text('deepSubs.saved', '保存成功'),
        submitCreate: text('deepSubs.save', '保存'),
        cancel: text('deepSubs.cancel', '取消'),
        empty: text('deepSubs.empty', '无数据'),
      }}
      list={recordRequest('stepwiseList', { materialId })}
      paging={{ mode: 'none' }}
      collection={recordPath('stepwiseCreate', { materialId })}
      itemPath={(r) => recordPath('stepwiseDelete', { materialId, id: r.id })}
      canEdit={false}
      columns={columns}
      fields={fields}
      toBody={(v) => ({
        supplierId: v.supplierId,
        amount: numberOr(v.amount, 0),
        price: numberOr(v.price, 0),
        currency: String(v.currency || 'CNY'),
      })}
      requiredMessage={() => text('deepSubs.requireSupplier', '请选择供应商')}
      deleteConfirm={deleteAsk(text)}
    />
  );
}

function CustomsItems({ text, materialId }: { text: MaterialText; materialId: string }) {
  // The dialog starts from the last addition's values.
  const last = useRef<FormValues>({});
  const columns: TableColumn<CustomsItem>[] = [
    {
      key: 'country',
      label: text('deepSubs.col.country', '国家'),
      render: (r) => <strong>{orDash(r.country)}</strong>,
    },
    { key: 'code', label: 'HS Code', render: (r) => orDash(r.code) },
    { key: 'fee', label: text('deepSubs.col.fee', '关税'), render: (r) => num(r.fee) },
    { key: 'taxRate', label: text('deepSubs.col.taxRate', '税率'), render: (r) => num(r.taxRate) },
    {
      key: 'declaredName',
      label: text('deepSubs.col.declaredName', '申报名'),
      render: (r) => orDash(r.declaredName),
    },
    {
      key: 'unitWeight',
      label: text('deepSubs.col.unitWeight', '单位重量'),
      render: (r) => num(r.unitWeight),
    },
    {
      key: 'originCountry',
      label: text('deepSubs.col.origin', '原产国'),
      render: (r) => orDash(r.originCountry),
    },
  ];
  const fields: FieldSpec[] = [
    { key: 'country', label: text('deepSubs.col.country', '国家'), required: true, default: 'US' },
    { key: 'code', label: 'HS Code' },
    { key: 'fee', label: text('deepSubs.col.fee', '关税'), kind: 'number' },
    { key: 'taxRate', label: text('deepSubs.col.taxRate', '税率'), kind: 'number' },
    {
      key: 'currency',
      label: text('deepSubs.col.currency', '币种'),
      kind: 'select',
      default: 'CNY',
      options: ['CNY', 'USD', 'EUR'].map((c) => ({ value: c, label: c })),
    },
    { key: 'unitWeight', label: text('deepSubs.col.unitWeight', '单位重量'), kind: 'number' },
    { key: 'declaredName', label: text('deepSubs.col.declaredName', '申报名'), full: true },
    { key: 'originCountry', label: text('deepSubs.col.origin', '原产国'), default: 'CN' },
    { key: 'remark', label: text('deepSubs.col.remark', '备注'), kind: 'textarea', full: true },
  ];
  return (
    <CrudPage<CustomsItem>
      title={text('deepSubs.tab.customs', '报关明细 per country')}
      idPrefix="customs-item"
      texts={{
        create: text('deepSubs.addCustoms', '增报关明细'),
        newTitle: text('deepSubs.newCustoms', '新增报关明细'),
        created: text('deepSubs.saved', '保存成功'),
        submitCreate: text('deepSubs.save', '保存'),
        cancel: text('deepSubs.cancel', '取消'),
        empty: text('deepSubs.empty', '无数据'),
      }}
      list={recordRequest('customsItemList', { materialId })}
      paging={{ mode: 'none' }}
      collection={recordPath('customsItemCreate', { materialId })}
      itemPath={(r) => recordPath('customsItemDelete', { materialId, id: r.id })}
      canEdit={false}
      columns={columns}
      fields={fields}
      newValues={() => last.current}
      validate={(v) =>
        String(v.country ?? '').trim() ? null : text('deepSubs.requireCountry', '请填写国家')
      }
      toBody={(v) => {
        last.current = { ...v };
        return customsItemBody(v);
      }}
      requiredMessage={() => text('deepSubs.requireCountry', '请填写国家')}
      deleteConfirm={deleteAsk(text)}
    />
  );
}

export default function DeepSubsPage() {
  const text = useMaterialText();
  const [materialId, setMaterialId] = useState<string | null>(null);
  return (
    <PageFrame>
      <PageHeader title={text('deepSubs.title', '产品深度子表(阶梯价 + 报关)')} />
      <div style={{ maxWidth: 420, marginBottom: 12 }}>
        <ProductPicker
          id="deep-subs-material"
          label={text('deepSubs.selectMaterial', '选择 SKU')}
          value={materialId}
          onChange={(id) => setMaterialId(id)}
        />
      </div>
      {materialId ? (
        <Tabs
          defaultActiveKey="stepwise"
          destroyOnHidden
          items={[
            {
              key: 'stepwise',
              label: text('deepSubs.tab.stepwise', '供应商阶梯价'),
              children: <StepPrices key={materialId} text={text} materialId={materialId} />,
            },
            {
              key: 'customs',
              label: text('deepSubs.tab.customs', '报关明细 per country'),
              children: <CustomsItems key={materialId} text={text} materialId={materialId} />,
            },
          ]}
        />
      ) : (
        <Empty description={text('deepSubs.pickFirst', '请先选择 SKU')} />
      )}
    </PageFrame>
  );
}
