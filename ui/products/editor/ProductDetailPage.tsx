// The read-only product detail (/material/products/{id}): the information bundle in cards.
import { useEffect, useState, type ReactNode } from 'react';
import { ArrowLeftOutlined, EditOutlined } from '@ant-design/icons';
import { Button, Card, Descriptions, Empty, Space, Spin, Tag } from 'antd';
import { useNavigate, useParams } from 'react-router';
import { ApiError, joinPath } from '../../shell/api';
import {
  DataTable,
  PageFrame,
  PageHeader,
  failureParts,
  formatNumber,
  toast,
  type TableColumn,
} from '../../shell/blocks';
import { useMaterialText } from '../material/common';
import { useKindLabel } from '../local-products/kinds';
import { useRecordRequest } from '../record-requests';
import { LoadFailure } from './LoadFailure';
import type { MaterialInfo } from './model';

type Row = Record<string, unknown>;
const DASH = '--';
const orDash = (v: unknown) => (v == null || String(v).trim() === '' ? DASH : String(v));
const num = (v: unknown) => (v == null || v === '' ? DASH : formatNumber(Number(v), { missing: DASH }));

function Section({ title, children }: { title: ReactNode; children: ReactNode }) {
  return (
    <Card size="small" title={title} style={{ marginBottom: 12 }}>
      {children}
    </Card>
  );
}

function Table({ rows, columns, empty }: { rows?: Row[]; columns: TableColumn<Row>[]; empty: string }) {
  return (
    <DataTable<Row>
      size="small"
      rows={rows ?? []}
      columns={columns}
      rowKey={(r) => JSON.stringify(r)}
      empty={empty}
    />
  );
}

export default function ProductDetailPage() {
  const { id = '' } = useParams();
  const text = useMaterialText();
  const kindLabel = useKindLabel();
  const send = useRecordRequest();
  const navigate = useNavigate();
  const [info, setInfo] = useState<MaterialInfo | null>(null);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<string | null>(null);
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let live = true;
    send<MaterialInfo>('materialInfo', undefined, { id })
      .then((answer) => {
        if (!live) return;
        setInfo(answer);
        setFailure(null);
      })
      .catch((e: unknown) => {
        if (!live) return;
        const message = text('detail.loadFailed', 'load failed: {{status}}', failureParts(e));
        toast.error(message);
        // A product the service does not know is "Not found"; any other failure can be retried.
        setFailure(e instanceof ApiError && e.status === 404 ? null : message);
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [id, send, text, attempt]);

  const header = (
    <PageHeader
      title={text('detail.title', 'Product Detail')}
      actions={
        <Space>
          <Button icon={<ArrowLeftOutlined />} onClick={() => navigate('/material/local-products')}>
            {text('editor.back', 'Back')}
          </Button>
          <Button
            icon={<EditOutlined />}
            type="primary"
            onClick={() => navigate(joinPath('/material/products', id, 'edit'))}
          >
            {text('detail.edit', 'Edit')}
          </Button>
        </Space>
      }
    />
  );
  if (loading) {
    return (
      <div style={{ padding: 48, textAlign: 'center' }}>
        <Spin size="large" />
      </div>
    );
  }
  const m = info?.material;
  if (!m) {
    return (
      <PageFrame>
        {header}
        {failure ? (
          <LoadFailure
            text={text}
            message={failure}
            onRetry={() => {
              setLoading(true);
              setAttempt((n) => n + 1);
            }}
          />
        ) : (
          <Empty description={text('detail.notFound', 'Not found')} />
        )}
      </PageFrame>
    );
  }
  const col = (key: string, label: string, render?: (r: Row) => ReactNode): TableColumn<Row> => ({
    key,
    label,
    render: render ?? ((r) => orDash(r[key])),
  });
  const basic: [string, ReactNode][] = [
    [text('editor.field.sku', 'SKU'), orDash(m.skuCode)],
    [text('editor.field.productName', 'Product Name'), orDash(m.skuName)],
    [text('editor.field.asin', 'ASIN'), orDash(m.sellerSku)],
    [text('editor.field.upc', 'UPC'), orDash(m.upc)],
    [
      text('editor.field.materialKind', 'Material Kind'),
      m.materialKind ? <Tag>{kindLabel(m.materialKind)}</Tag> : DASH,
    ],
    [text('editor.field.brand', 'Brand'), orDash(m.brand)],
    [text('editor.field.specification', 'Specification'), orDash(m.specification)],
    [text('editor.field.pkgQty', 'Pack Qty'), num(m.pkgQty)],
    [
      text('detail.tags', 'Tags'),
      info?.tagList?.length
        ? info.tagList.map((t) => (
            <Tag key={t.tagId} color={t.tagColor || undefined}>
              {t.tagName || t.tagId}
            </Tag>
          ))
        : DASH,
    ],
    [text('editor.field.remark', 'Remark'), orDash(m.remark)],
  ];
  const qty = text('editor.col.qty', 'Qty');
  return (
    <PageFrame>
      {header}
      <Section title={text('editor.tab.basic', 'Basic')}>
        <Descriptions
          size="small"
          column={2}
          items={basic.map(([label, children], i) => ({ key: i, label, children }))}
        />
      </Section>
      <Section title={text('editor.tab.assembly', 'Assembly')}>
        <Table
          rows={info?.assemblyList}
          empty={text('editor.noComponents', 'No components')}
          columns={[
            col('childSkuCode', text('editor.col.childSku', 'Child SKU'), (r) =>
              orDash(r.childSkuCode || r.childSkuId),
            ),
            col('quantity', qty, (r) => num(r.quantity)),
          ]}
        />
      </Section>
      <Section title={text('editor.tab.consumables', 'Consumables')}>
        <Table
          rows={info?.consumableList}
          empty={text('editor.noConsumables', 'No consumables')}
          columns={[
            col('childSkuId', text('editor.col.consumable', 'Consumable')),
            col('quantity', qty, (r) => num(r.quantity)),
            col('wastePct', text('editor.col.waste', 'Waste %'), (r) => num(r.wastePct)),
          ]}
        />
      </Section>
      <Section title={text('editor.tab.purchase', 'Purchase')}>
        <Table
          rows={info?.supplierList}
          empty={text('editor.noSuppliers', 'No suppliers')}
          columns={[
            col('supplierId', text('editor.col.supplier', 'Supplier')),
            col('unitPrice', text('editor.col.unitPrice', 'Unit Price'), (r) => num(r.unitPrice)),
            col('moq', text('editor.col.moq', 'MOQ'), (r) => num(r.moq)),
            col('deliveryCycleDays', text('editor.col.leadTime', 'Lead Time (d)'), (r) =>
              num(r.deliveryCycleDays),
            ),
            col('isDefault', text('editor.col.default', 'Default'), (r) =>
              r.isDefault ? <Tag color="green">✓</Tag> : DASH,
            ),
          ]}
        />
      </Section>
      <Section title={text('editor.tiers', 'Tiered Price')}>
        <Table
          rows={info?.stepWisePrice}
          empty={text('editor.tier.empty', 'No tiers')}
          columns={[
            col('minQty', text('editor.tier.minQty', 'Min Qty'), (r) => num(r.minQty)),
            col('maxQty', text('editor.tier.maxQty', 'Max Qty'), (r) => num(r.maxQty)),
            col('unitPrice', text('editor.tier.unitPrice', 'Unit Price'), (r) => num(r.unitPrice)),
          ]}
        />
      </Section>
      <Section title={text('editor.tab.logistics', 'Logistics')}>
        <Table
          rows={info?.customs}
          empty={text('detail.noCustomsFiles', 'No customs files')}
          columns={[
            col('fileName', text('detail.fileName', 'File Name')),
            col('fileType', text('detail.fileType', 'File Type')),
          ]}
        />
      </Section>
      {(info?.parentList?.length ?? 0) > 0 && (
        <Section title={text('detail.parents', 'Referenced As Component')}>
          <Table
            rows={info?.parentList}
            empty={DASH}
            columns={[
              col('parentSkuCode', text('detail.parentSku', 'Parent SKU'), (r) =>
                orDash(r.parentSkuCode || r.parentSkuId),
              ),
              col('quantity', qty, (r) => num(r.quantity)),
            ]}
          />
        </Section>
      )}
    </PageFrame>
  );
}
