// The four steps of one handling record: picking, boxing (boxes by dialog or scan), dispatch and
// Amazon receiving; each phase offers its one action.
import { useCallback, useEffect, useState } from 'react';
import { Button, Card, Empty, Flex, Input, Spin, Steps, Typography } from 'antd';
import { CheckCircleOutlined } from '@ant-design/icons';
import {
  DataTable,
  FormDialog,
  StatusChip,
  confirm,
  failureParts,
  sendRequest,
  toast,
  useBlocksApi,
  useSharedText,
} from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import { PHASES, PHASE_ACTION, PHASE_TONES, stepOf, type HandlingBox, type HandlingRecord } from './handling';

const STEP_KEYS = [
  ['picking', 'Picking', 'Pick shipment SKUs from the warehouse'],
  ['boxing', 'Boxing', 'Pack the picked SKUs into shipping boxes'],
  ['dispatch', 'Dispatch', 'Hand over to the carrier and dispatch'],
  ['receiving', 'Amazon Receiving', 'Confirm receipt at the Amazon warehouse'],
] as const;

const numberOrOut = (v: unknown) => {
  const t = String(v ?? '').trim();
  const n = Number(t);
  return t === '' || !Number.isFinite(n) ? undefined : n;
};

export function HandlingWizard({ id, onChanged }: { id: string | null; onChanged: () => void }) {
  const api = useBlocksApi();
  const text = useShipText();
  const sharedText = useSharedText();
  const [record, setRecord] = useState<HandlingRecord | null>(null);
  const [boxOpen, setBoxOpen] = useState(false);
  const [scan, setScan] = useState('');
  const [scanning, setScanning] = useState(false);
  const saveFailed = (e: unknown) =>
    toast.error(
      `${sharedText('messages.saveFailed', 'Save failed')}: ${failureParts(e).body || failureParts(e).status}`,
    );

  const load = useCallback(async () => {
    if (!id) return;
    try {
      setRecord((await sendRequest(api, shipRequest('handlingGet', { id }))) as HandlingRecord);
    } catch (e) {
      toast.error(`load failed: ${failureParts(e).status}`);
    }
  }, [api, id]);
  useEffect(() => void load(), [load]);

  if (!id)
    return (
      <Card>
        <Empty description={text('shipHandling.empty', 'No shipments to handle')} />
      </Card>
    );
  if (!record)
    return (
      <Card>
        <Spin />
      </Card>
    );

  const phase = record.phase ?? '';
  const step = stepOf(phase);
  const next = PHASE_ACTION[phase];
  const advance = async () => {
    if (!next) return;
    const label = text(`shipStepWizard.actions.${next.key}`, next.label);
    const ok = await confirm({
      kind: 'warn',
      title: text('shipStepWizard.advanceConfirmTitle', '推进发货环节?'),
      message: text('shipStepWizard.advanceConfirm', 'Advance to "{{label}}"?', { label }),
      confirmText: text('shipStepWizard.confirm', 'Confirm'),
    });
    if (!ok) return;
    try {
      await sendRequest(api, shipRequest('handlingAction', { id: record.id, action: next.action }, {}));
      toast.success(text('shipStepWizard.advanced', 'Advanced to "{{label}}"', { label }));
      onChanged();
      await load();
    } catch (e) {
      saveFailed(e);
    }
  };
  const scanBox = async () => {
    const code = scan.trim();
    if (!code || scanning) return;
    setScanning(true);
    try {
      await sendRequest(
        api,
        shipRequest('handlingBox', undefined, { handlingId: record.id, boxNo: code, qty: 1 }),
      );
      setScan('');
      await load();
    } catch (e) {
      saveFailed(e);
    } finally {
      setScanning(false);
    }
  };
  const actionButton = next && (
    <Button type="primary" onClick={() => void advance()}>
      {phase === 'picked' || phase === 'boxed'
        ? text('shipStepWizard.next', 'Next')
        : text(`shipStepWizard.actions.${next.key}`, next.label)}
    </Button>
  );
  const figure = (key: string, label: string, value: unknown) => (
    <Typography.Text>{`${text(`shipStepWizard.${key}`, label)}: ${value ?? 0}`}</Typography.Text>
  );
  return (
    <Flex vertical gap={12} data-testid="handling-wizard">
      <Steps
        current={step}
        items={STEP_KEYS.map(([key, label]) => ({ title: text(`shipStepWizard.steps.${key}`, label) }))}
      />
      <Card size="small">
        <Flex justify="space-between" align="center">
          <div>
            <Typography.Title level={5} style={{ margin: 0 }}>
              {record.formNo}
            </Typography.Title>
            <Typography.Text type="secondary">
              {text(`shipStepWizard.stepDesc.${STEP_KEYS[step][0]}`, STEP_KEYS[step][2])}
            </Typography.Text>
          </div>
          <StatusChip
            status={phase}
            tones={PHASE_TONES}
            label={(p) => text(`shipHandling.phase.${p}`, PHASES[p]?.label ?? p)}
          />
        </Flex>
      </Card>
      <Card size="small" title={text(`shipStepWizard.steps.${STEP_KEYS[step][0]}`, STEP_KEYS[step][1])}>
        <Flex vertical gap={8} align="start">
          {step === 0 && (
            <>
              {figure('totalQty', 'Total to Pick', record.totalQty)}
              {figure('pickedQty', 'Picked Qty', record.pickedQty)}
            </>
          )}
          {step === 1 && (
            <>
              <Button onClick={() => setBoxOpen(true)} disabled={phase !== 'box'}>
                {text('shipStepWizard.boxPanel.enterBox', 'Enter Box Info')}
              </Button>
              <Typography.Text>{`${text('shipStepWizard.boxedQty', 'Boxed Qty')}: ${record.boxedQty ?? 0} / ${record.totalQty ?? 0}`}</Typography.Text>
              <Flex gap={8}>
                <Input
                  style={{ width: 320 }}
                  aria-label={text('shipStepWizard.boxPanel.scanConfirm', '扫码装箱')}
                  placeholder={text('shipStepWizard.boxPanel.scanBox', '扫码装箱:扫箱码/SKU,回车录一箱')}
                  value={scan}
                  disabled={scanning || phase !== 'box'}
                  onChange={(e) => setScan(e.target.value)}
                  onPressEnter={() => void scanBox()}
                />
                <Button loading={scanning} disabled={phase !== 'box'} onClick={() => void scanBox()}>
                  {text('shipStepWizard.boxPanel.scanConfirm', '扫码装箱')}
                </Button>
              </Flex>
              <DataTable<HandlingBox>
                rows={record.boxes ?? []}
                rowKey={(b) => b.id}
                columns={[
                  {
                    key: 'boxNo',
                    label: text('shipStepWizard.boxNo', 'Box No.'),
                    render: (b) => b.boxNo || '-',
                  },
                  { key: 'qty', label: text('shipStepWizard.quantity', 'Quantity') },
                  {
                    key: 'weightKg',
                    label: text('shipStepWizard.weight', 'Weight (kg)'),
                    render: (b) => b.weightKg ?? '-',
                  },
                ]}
              />
            </>
          )}
          {step === 2 && (
            <>
              {figure('totalQty', 'Total to Pick', record.totalQty)}
              {figure('boxedQty', 'Boxed Qty', record.boxedQty)}
            </>
          )}
          {step === 3 && (
            <>
              <Typography.Text type="success">
                <CheckCircleOutlined /> {text('shipStepWizard.dispatched', 'Dispatched')}
              </Typography.Text>
              {figure('totalQty', 'Total to Pick', record.totalQty)}
              {record.receivedQty !== undefined &&
                record.receivedQty !== null &&
                figure('received', 'Received by Amazon', record.receivedQty)}
            </>
          )}
          {actionButton}
        </Flex>
      </Card>
      <FormDialog
        open={boxOpen}
        title={text('shipStepWizard.boxPanel.enterBox', 'Enter Box Info')}
        submitText={text('shipStepWizard.saveBox', 'Save Box')}
        idPrefix="handling-box"
        fields={[
          { key: 'boxNo', label: text('shipStepWizard.boxNo', 'Box No.'), full: true },
          { key: 'qty', label: text('shipStepWizard.quantity', 'Quantity'), kind: 'number' },
          { key: 'weightKg', label: text('shipStepWizard.weight', 'Weight (kg)'), kind: 'number' },
          { key: 'lengthCm', label: text('shipStepWizard.length', 'Length (cm)'), kind: 'number' },
          { key: 'widthCm', label: text('shipStepWizard.width', 'Width (cm)'), kind: 'number' },
          { key: 'heightCm', label: text('shipStepWizard.height', 'Height (cm)'), kind: 'number' },
        ]}
        onClose={() => setBoxOpen(false)}
        onSubmit={async (v) => {
          try {
            await sendRequest(
              api,
              shipRequest('handlingBox', undefined, {
                handlingId: record.id,
                boxNo: String(v.boxNo ?? '').trim(),
                qty: numberOrOut(v.qty) ?? 0,
                weightKg: numberOrOut(v.weightKg),
                lengthCm: numberOrOut(v.lengthCm),
                widthCm: numberOrOut(v.widthCm),
                heightCm: numberOrOut(v.heightCm),
              }),
            );
            toast.success(sharedText('messages.saveSuccess', 'Saved successfully'));
            await load();
          } catch (e) {
            saveFailed(e);
            throw e;
          }
        }}
      />
    </Flex>
  );
}
