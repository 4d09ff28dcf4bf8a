// The full product editor (/material/products/new, /material/products/{id}/edit): six tabs, saved
// as the product first and then its template, consumables, stock cycle, dimensions, customs data
// and purchase prices.
import { useEffect, useMemo, useState } from 'react';
import { ArrowLeftOutlined } from '@ant-design/icons';
import { Button, Space, Spin, Tabs } from 'antd';
import { useNavigate, useParams } from 'react-router';
import { useInvalidateList } from '../../shell/api';
import {
  FormGrid,
  PageFrame,
  PageHeader,
  failureParts,
  toast,
  withLineKey,
  type FormValues,
} from '../../shell/blocks';
import { useMaterialText } from '../material/common';
import { useKindLabel } from '../local-products/kinds';
import { useRecordRequest } from '../record-requests';
import { basicFields, ComponentTab, logisticsFields, PurchaseTab, DimensionsTab } from './tabs';
import { LoadFailure } from './LoadFailure';
import { TierDialog } from './TierDialog';
import { emptyForm, formFromInfo, type EditorForm, type MaterialInfo, type PurchaseLine } from './model';
import { NOT_LOADED, saveProduct, type Loaded, type StepKey } from './save';
import { useProductRecords } from './useProductRecords';

const LIST = '/material/local-products';

const keyed = (form: EditorForm): EditorForm => ({
  ...form,
  assembly: form.assembly.map(withLineKey),
  consumables: form.consumables.map(withLineKey),
  purchase: form.purchase.map(withLineKey),
});

export default function ProductEditorPage() {
  const { id } = useParams();
  const text = useMaterialText();
  const kindLabel = useKindLabel();
  const send = useRecordRequest();
  const navigate = useNavigate();
  const invalidate = useInvalidateList();
  const records = useProductRecords();
  const [form, setForm] = useState<EditorForm>(emptyForm);
  const [loaded, setLoaded] = useState<Loaded>({ form: null, stored: null });
  const [loading, setLoading] = useState(Boolean(id));
  const [saving, setSaving] = useState(false);
  const [tab, setTab] = useState('basic');
  const [tierLine, setTierLine] = useState<PurchaseLine | null>(null);
  const [loadFailure, setLoadFailure] = useState<string | null>(null);
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    if (!id) return;
    let live = true;
    void (async () => {
      const [info, stored] = await Promise.all([
        send<MaterialInfo>('materialInfo', undefined, { id }).catch((e: unknown) => e),
        records(id).catch(() => null),
      ]);
      if (!live) return;
      if (info instanceof Error) {
        const message = text('editor.loadFailed', 'load failed: {{status}}', failureParts(info));
        toast.error(message);
        setLoadFailure(message);
      } else {
        setLoadFailure(null);
        const start = formFromInfo(info ?? {}, stored ?? {});
        setForm(keyed(start));
        setLoaded({ form: start, stored });
      }
      setLoading(false);
    })();
    return () => {
      live = false;
    };
  }, [id, send, records, text, attempt]);

  const stepLabels: Record<StepKey, string> = {
    assembly: text('editor.subTab.assembly', '组装模板'),
    consumables: text('editor.subTab.consumables', '辅料关联'),
    stockCycle: text('editor.subTab.stockCycle', '库存周期'),
    dimensions: text('editor.subTab.dimensions', '规格尺寸'),
    customs: text('editor.subTab.customs', '报关资料'),
    purchase: text('editor.subTab.purchase', '采购默认价'),
  };

  const save = async () => {
    if (!form.basic.sku.trim()) {
      toast.error(text('editor.skuRequired', 'SKU is required'));
      setTab('basic');
      return;
    }
    if (form.purchase.some((l) => !l.supplierId)) {
      toast.error(text('editor.supplierRequired', 'Choose a supplier on every purchase line'));
      setTab('purchase');
      return;
    }
    setSaving(true);
    try {
      const result = await saveProduct(send, form, loaded, id);
      void invalidate('material/list');
      if (result.failures.length === 0) {
        toast.success(text('editor.saved', 'Saved successfully'));
      } else {
        toast.error(
          <div data-testid="editor-partial-failure">
            <div>{text('editor.subTabPartialFail', '主信息已保存,但以下子项未成功:')}</div>
            {result.failures.map((f) => (
              <div key={f.step}>
                {`${stepLabels[f.step]}: ${
                  f.message === NOT_LOADED
                    ? text('editor.notLoaded', 'not loaded, left unchanged')
                    : f.message
                }`}
              </div>
            ))}
          </div>,
          10000,
        );
      }
      navigate(LIST);
    } catch (e) {
      toast.error(text('editor.saveFailed', 'Save failed: {{status}}', failureParts(e)));
    } finally {
      setSaving(false);
    }
  };

  const generate = async () => {
    try {
      const answer = await send<{ serial?: string }>('materialSerial');
      if (answer?.serial) setForm((f) => ({ ...f, basic: { ...f.basic, sku: String(answer.serial) } }));
    } catch {
      toast.error(text('editor.generateFailed', 'Generation failed'));
    }
  };

  const basic = useMemo(
    () => basicFields(text, kindLabel, id ? undefined : () => void generate()),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [text, kindLabel, id],
  );
  const logistics = useMemo(() => logisticsFields(text), [text]);

  if (loading) {
    return (
      <div style={{ padding: 48, textAlign: 'center' }}>
        <Spin size="large" />
      </div>
    );
  }

  const items = [
    {
      key: 'basic',
      label: text('editor.tab.basic', 'Basic'),
      children: (
        <FormGrid
          idPrefix="basic"
          fields={basic}
          values={form.basic as unknown as FormValues}
          onChange={(key, value) => setForm((f) => ({ ...f, basic: { ...f.basic, [key]: value } }))}
        />
      ),
    },
    {
      key: 'assembly',
      label: text('editor.tab.assembly', 'Assembly'),
      children: (
        <ComponentTab
          text={text}
          which="assembly"
          lines={form.assembly}
          onChange={(assembly) => setForm((f) => ({ ...f, assembly }))}
        />
      ),
    },
    {
      key: 'purchase',
      label: text('editor.tab.purchase', 'Purchase'),
      children: (
        <PurchaseTab
          text={text}
          lines={form.purchase}
          onChange={(purchase) => setForm((f) => ({ ...f, purchase }))}
          onTiers={setTierLine}
        />
      ),
    },
    {
      key: 'dimensions',
      label: text('editor.tab.dimensions', 'Dimensions'),
      children: <DimensionsTab text={text} form={form} setForm={setForm} />,
    },
    {
      key: 'consumables',
      label: text('editor.tab.consumables', 'Consumables'),
      children: (
        <ComponentTab
          text={text}
          which="consumables"
          lines={form.consumables}
          onChange={(consumables) => setForm((f) => ({ ...f, consumables }))}
        />
      ),
    },
    {
      key: 'logistics',
      label: text('editor.tab.logistics', 'Logistics'),
      children: (
        <FormGrid
          idPrefix="logistics"
          fields={logistics}
          values={form.logistics}
          onChange={(key, value) =>
            setForm((f) => ({ ...f, logistics: { ...f.logistics, [key]: String(value ?? '') } }))
          }
        />
      ),
    },
  ];

  return (
    <PageFrame>
      <PageHeader
        title={id ? text('editor.titleEdit', 'Edit Product') : text('editor.titleNew', 'New Product')}
        actions={
          <Space>
            <Button icon={<ArrowLeftOutlined />} onClick={() => navigate(LIST)}>
              {text('editor.back', 'Back')}
            </Button>
            <Button type="primary" loading={saving} onClick={() => void save()}>
              {text('editor.save', 'Save')}
            </Button>
          </Space>
        }
      />
      {loadFailure && (
        <LoadFailure
          text={text}
          message={loadFailure}
          onRetry={() => {
            setLoading(true);
            setAttempt((n) => n + 1);
          }}
        />
      )}
      <Tabs activeKey={tab} onChange={setTab} items={items} />
      {tierLine && (
        <TierDialog
          text={text}
          line={tierLine}
          onClose={() => setTierLine(null)}
          onConfirm={(patch) => {
            setForm((f) => ({
              ...f,
              purchase: f.purchase.map((l) => (l.key === tierLine.key ? { ...l, ...patch } : l)),
            }));
            setTierLine(null);
          }}
        />
      )}
    </PageFrame>
  );
}
