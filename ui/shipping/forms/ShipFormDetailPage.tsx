import { useCallback, useEffect, useState } from 'react';
import { useNavigate, useParams } from 'react-router';
import { Alert, Button, Card, Flex, Input, Tag } from 'antd';
import { ArrowLeftOutlined } from '@ant-design/icons';
import {
  DocumentLineEditor,
  PageFrame,
  PageHeader,
  ProductPicker,
  failureParts,
  formatLocalDate,
  listItems,
  sendRequest,
  sumLines,
  toast,
  useBlocksApi,
  withLineKey,
  type RequestSpec,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import {
  KIND_DEFAULTS,
  STATE_DEFAULTS,
  planLineWrites,
  scanMatchesForm,
  toEditLine,
  type EditLine,
  type ShipEntry,
  type ShipForm,
} from './model';

const emptyLine = (): EditLine => ({
  skuId: '',
  skuCode: '',
  plannedQty: '',
  shippedQty: '',
  boxCount: '',
  qtyPerBox: '',
  remark: '',
});

export default function ShipFormDetailPage() {
  const { id = '' } = useParams();
  const api = useBlocksApi();
  const text = useShipText();
  const navigate = useNavigate();
  const [form, setForm] = useState<ShipForm | null>(null);
  const [stored, setStored] = useState<ShipEntry[]>([]);
  const [lines, setLines] = useState<EditLine[]>([]);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [scan, setScan] = useState('');
  const [scanning, setScanning] = useState(false);

  const load = useCallback(async () => {
    try {
      const answer = (await sendRequest(api, shipRequest('formGet', { id }))) as ShipForm;
      let entries = Array.isArray(answer.entries) ? answer.entries : [];
      if (entries.length === 0) {
        entries = (listItems(await sendRequest(api, shipRequest('formEntries', { id })).catch(() => [])) ??
          []) as ShipEntry[];
      }
      setForm(answer);
      setStored(entries);
      setLines(entries.map((e) => withLineKey(toEditLine(e))));
      setLoadError(null);
    } catch (e) {
      setLoadError(`load failed: ${failureParts(e).status}`);
    }
  }, [api, id]);
  useEffect(() => void load(), [load]);

  const failure = (lead: string, e: unknown) => {
    const p = failureParts(e);
    return `${lead}: ${p.status} ${p.body}`.trim();
  };

  const save = async () => {
    const writes = planLineWrites(stored, lines);
    if (!Array.isArray(writes)) {
      if (writes.problem === 'noLines')
        toast.error(text('shipFormDetail.needLine', 'At least one detail line is required'));
      else if (writes.problem === 'quantity')
        toast.error(
          text('shipFormDetail.badQty', 'Planned quantity of {{sku}} must be a whole number above 0', {
            sku: writes.sku,
          }),
        );
      else
        toast.error(
          text('shipFormDetail.badBoxes', 'Boxes of {{sku}} must be a whole number of 0 or more', {
            sku: writes.sku,
          }),
        );
      return;
    }
    setSaving(true);
    try {
      for (const w of writes) {
        const call: RequestSpec =
          w.kind === 'create'
            ? shipRequest('formEntryCreate', { id }, w.body)
            : w.kind === 'update'
              ? shipRequest('formEntryUpdate', { id, entryId: w.entryId }, w.body)
              : shipRequest('formEntryDelete', { id, entryId: w.entryId });
        await sendRequest(api, call);
      }
      toast.success(text('shipFormDetail.saved', 'Details saved'));
      await load();
    } catch (e) {
      // What was typed stays; lines already sent are stored, so reload the stored ones beside it.
      toast.error(failure(text('shipFormDetail.saveFailed', 'Save failed'), e));
    } finally {
      setSaving(false);
    }
  };

  const outbound = () => sendRequest(api, shipRequest('formOutbound', { id }));
  const out = () => sendRequest(api, shipRequest('formOut', { id }));
  const runStep = async (call: () => Promise<unknown>, ok: string, failed: string) => {
    try {
      await call();
      toast.success(ok);
      return true;
    } catch (e) {
      toast.error(failure(failed, e));
      return false;
    }
  };
  const lockTexts = [
    text('shipFormDetail.outboundSuccess', '出库锁定成功'),
    text('shipFormDetail.outboundFailed', '出库锁定失败'),
  ] as const;
  const outTexts = [
    text('shipFormDetail.outSuccess', '实际出库成功'),
    text('shipFormDetail.outFailed', '实际出库失败'),
  ] as const;

  // Ships only the form whose own number was scanned, and stops when the lock fails.
  const scanShip = async () => {
    const code = scan.trim();
    if (!code || scanning) return;
    if (!scanMatchesForm(code, form)) {
      toast.error(
        text('shipFormDetail.scanMismatch', 'Scanned code {{code}} is not this shipment order', { code }),
      );
      return;
    }
    setScan('');
    setScanning(true);
    try {
      if (!(await runStep(outbound, ...lockTexts))) return;
      if (await runStep(out, ...outTexts)) await load();
    } finally {
      setScanning(false);
    }
  };

  const editable = form?.state === 'draft' || form?.state === 'submitted';
  const kind = form?.kind ?? '';
  const state = form?.state ?? '';
  return (
    <PageFrame>
      <PageHeader
        title={text('shipFormDetail.title', 'Shipment Order Detail')}
        extra={
          form && <Tag color="blue">{text(`shipForm.state.${state}`, STATE_DEFAULTS[state] ?? state)}</Tag>
        }
        actions={
          <Button icon={<ArrowLeftOutlined />} onClick={() => navigate('/ship/forms')}>
            {text('shipFormDetail.back', 'Back to List')}
          </Button>
        }
      />
      <Card size="small" style={{ marginBottom: 12 }}>
        <Flex gap={8} wrap>
          <Input
            style={{ maxWidth: 360 }}
            aria-label={text('shipFormDetail.scanShip', '扫码发货')}
            placeholder={text('shipFormDetail.scanShipPlaceholder', '扫码发货:扫箱码/面单号,回车发货出库')}
            value={scan}
            disabled={scanning}
            onChange={(e) => setScan(e.target.value)}
            onPressEnter={() => void scanShip()}
          />
          <Button loading={scanning} onClick={() => void scanShip()}>
            {text('shipFormDetail.scanShip', '扫码发货')}
          </Button>
          <Button onClick={() => void runStep(outbound, ...lockTexts)}>
            {text('shipFormDetail.outbound', '出库锁定')}
          </Button>
          <Button type="primary" onClick={() => void runStep(out, ...outTexts)}>
            {text('shipFormDetail.out', '实际出库')}
          </Button>
        </Flex>
      </Card>
      {loadError && (
        <Alert
          type="error"
          showIcon
          message={loadError}
          action={
            <Button size="small" onClick={() => void load()}>
              {text('shipFormDetail.retry', 'Retry')}
            </Button>
          }
          style={{ marginBottom: 12 }}
        />
      )}
      <DocumentLineEditor<EditLine>
        title={
          form
            ? `${text('shipFormDetail.formPrefix', 'Shipment Order')} ${form.formNo ?? ''}`
            : text('shipFormDetail.formPrefix', 'Shipment Order')
        }
        readOnly={!editable}
        headerFields={[
          { key: 'formNo', label: text('shipForm.createNo', 'Shipment Order No.'), readOnly: true },
          {
            key: 'kind',
            label: text('shipForm.createType', 'Shipment Type'),
            readOnly: true,
            display: () => text(`shipForm.kind.${kind}`, KIND_DEFAULTS[kind] ?? kind),
          },
          {
            key: 'state',
            label: text('shipForm.status', 'Status'),
            readOnly: true,
            display: () => text(`shipForm.state.${state}`, STATE_DEFAULTS[state] ?? state),
          },
          {
            key: 'warehouseName',
            label: text('shipForm.sourceWarehouse', 'Source Warehouse'),
            readOnly: true,
            display: (v) => (v as string) || '-',
          },
          {
            key: 'carrierName',
            label: text('shipForm.carrier', 'Carrier'),
            readOnly: true,
            display: (v) => (v as string) || '-',
          },
          {
            key: 'expectedShipDate',
            label: text('shipForm.expectedShipDate', 'Expected Ship Date'),
            readOnly: true,
            display: (v) => formatLocalDate(v as string, { missing: '-' }),
          },
        ]}
        headerValues={{ ...form }}
        columns={[
          {
            key: 'skuId',
            label: 'SKU',
            render: ({ line, update, readOnly }) =>
              readOnly || line.id ? (
                line.skuCode || line.skuId
              ) : (
                <ProductPicker
                  label={false}
                  value={line.skuId}
                  onChange={(sku) => update({ skuId: sku ?? '' })}
                />
              ),
          },
          {
            key: 'plannedQty',
            label: text('shipFormDetail.plannedQty', 'Planned Qty'),
            kind: 'text',
            inputMode: 'numeric',
          },
          {
            key: 'shippedQty',
            label: text('shipFormDetail.shippedQty', 'Shipped Qty'),
            render: ({ line }) => line.shippedQty || '0',
          },
          {
            key: 'boxCount',
            label: text('shipFormDetail.boxes', 'Boxes'),
            kind: 'text',
            inputMode: 'numeric',
          },
          {
            key: 'qtyPerBox',
            label: text('shipFormDetail.qtyPerBox', 'Qty per Box'),
            render: ({ line }) => line.qtyPerBox || '-',
          },
          { key: 'remark', label: text('shipFormDetail.remark', 'Remark'), kind: 'text' },
        ]}
        lines={lines}
        onLinesChange={setLines}
        newLine={emptyLine}
        lineTestId="ship-form-line"
        tableLabel={text('shipFormDetail.formPrefix', 'Shipment Order')}
        totals={`${text('shipFormDetail.totalShipped', 'Total Shipped')}: ${sumLines(lines, (l) => l.shippedQty)}  ${text('shipFormDetail.totalBoxes', 'Total Boxes')}: ${sumLines(lines, (l) => l.boxCount)}`}
        actions={
          editable && (
            <Button type="primary" loading={saving} onClick={() => void save()}>
              {text('shipFormDetail.save', 'Save Details')}
            </Button>
          )
        }
      />
    </PageFrame>
  );
}
