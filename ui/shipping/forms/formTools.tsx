// The form's printed aids and line tools, opened from a list row: QR code, pick list, CSV export,
// box analysis and split.
import { useEffect, useState } from 'react';
import { Button, InputNumber, Modal, Statistic, Flex, Typography } from 'antd';
import {
  DataTable,
  downloadCsv,
  failureParts,
  listItems,
  sendRequest,
  toast,
  useBlocksApi,
} from '../../shell/blocks';
import { saveBlob } from '../../shell/api';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import { fetchBlob } from './files';
import { EXPORT_HEADER, boxAnalysis, exportRows, type ShipEntry, type ShipForm } from './model';

type Open =
  | { kind: 'qr'; form: ShipForm; url: string }
  | { kind: 'pdf'; form: ShipForm; url: string; blob: Blob }
  | { kind: 'analysis'; form: ShipForm; lines: ShipEntry[] }
  | { kind: 'split'; form: ShipForm; lines: ShipEntry[]; reload: () => void };

/** A local address for a blob, releasing the previous one. */
function useObjectUrl() {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => () => void (url && URL.revokeObjectURL(url)), [url]);
  return (blob: Blob) => {
    const next = URL.createObjectURL(blob);
    setUrl(next);
    return next;
  };
}

export function useFormTools() {
  const api = useBlocksApi();
  const text = useShipText();
  const [open, setOpen] = useState<Open | null>(null);
  const objectUrl = useObjectUrl();
  const fail = (e: unknown) => toast.error(failureParts(e).status);
  const entries = async (form: ShipForm) =>
    listItems(await sendRequest(api, shipRequest('formEntries', { id: form.id }))) as ShipEntry[];

  const qr = (form: ShipForm) =>
    fetchBlob(api, shipRequest('formQrCode', { id: form.id })).then(
      (blob) => setOpen({ kind: 'qr', form, url: objectUrl(blob) }),
      fail,
    );
  const pickList = (form: ShipForm) =>
    fetchBlob(api, shipRequest('formPickList', { id: form.id })).then(
      (blob) => setOpen({ kind: 'pdf', form, blob, url: objectUrl(blob) }),
      fail,
    );
  const exportCsv = (form: ShipForm) =>
    entries(form).then((lines) => {
      downloadCsv(`发货单明细_${form.formNo ?? form.id}.csv`, EXPORT_HEADER, exportRows(lines));
      toast.success(text('shipForm.exportSuccess', '导出成功'));
    }, fail);
  const analysis = (form: ShipForm) =>
    entries(form).then((lines) => setOpen({ kind: 'analysis', form, lines }), fail);
  const split = (form: ShipForm, reload: () => void) =>
    entries(form).then((lines) => setOpen({ kind: 'split', form, lines, reload }), fail);

  const close = () => setOpen(null);
  const no = open?.form.formNo ?? '';
  const dialogs = (
    <>
      <Modal
        open={open?.kind === 'qr'}
        title={text('shipForm.qrTitle', 'Shipment QR Code {{no}}', { no })}
        onCancel={close}
        footer={<Button onClick={close}>{text('shipForm.close', 'Close')}</Button>}
      >
        {open?.kind === 'qr' && (
          <Flex vertical align="center" gap={8}>
            <img src={open.url} alt={no} width={176} height={176} data-testid="ship-form-qr" />
            <Typography.Text type="secondary">
              {text('shipForm.qrHint', 'Scan the code to open this shipment on a mobile device')}
            </Typography.Text>
          </Flex>
        )}
      </Modal>
      <Modal
        open={open?.kind === 'pdf'}
        width={900}
        title={text('shipForm.pickListTitle', 'Pick List {{no}}', { no })}
        onCancel={close}
        footer={[
          <Button key="close" onClick={close}>
            {text('shipForm.close', 'Close')}
          </Button>,
          <Button
            key="download"
            type="primary"
            onClick={() =>
              open?.kind === 'pdf' && saveBlob(open.blob, `pick-list-${open.form.formNo ?? open.form.id}.pdf`)
            }
          >
            {text('shipForm.downloadPdf', 'Download PDF')}
          </Button>,
        ]}
      >
        {open?.kind === 'pdf' && (
          <iframe
            title={text('shipForm.pickListTitle', 'Pick List {{no}}', { no })}
            src={open.url}
            style={{ width: '100%', height: 480, border: 0 }}
          />
        )}
      </Modal>
      {open?.kind === 'analysis' && <AnalysisDialog form={open.form} lines={open.lines} onClose={close} />}
      {open?.kind === 'split' && (
        <SplitDialog
          form={open.form}
          lines={open.lines}
          onClose={close}
          onDone={() => {
            close();
            open.reload();
          }}
        />
      )}
    </>
  );
  return { qr, pickList, exportCsv, analysis, split, dialogs };
}

function AnalysisDialog({
  form,
  lines,
  onClose,
}: {
  form: ShipForm;
  lines: ShipEntry[];
  onClose: () => void;
}) {
  const text = useShipText();
  const figures = boxAnalysis(lines);
  return (
    <Modal
      open
      title={text('shipForm.analysisTitle', 'Box Analysis {{no}}', { no: form.formNo })}
      onCancel={onClose}
      footer={<Button onClick={onClose}>{text('shipForm.close', 'Close')}</Button>}
    >
      <Flex gap={32} style={{ marginBottom: 16 }}>
        <Statistic title={text('shipForm.totalBoxes', 'Total Boxes')} value={figures.boxes} />
        <Statistic title={text('shipForm.totalWeight', 'Total Weight (kg)')} value={figures.weight} />
        <Statistic title={text('shipForm.avgPerBox', 'Avg. Units per Box')} value={figures.perBox} />
      </Flex>
      <DataTable<ShipEntry>
        rows={lines}
        rowKey={(l) => l.id}
        empty={text('shipForm.noLines', 'No line items')}
        columns={[
          { key: 'skuId', label: 'SKU' },
          { key: 'quantity', label: text('shipForm.qtyBoxes', 'Qty/Boxes') },
          {
            key: 'boxCount',
            label: text('shipForm.totalBoxes', 'Total Boxes'),
            render: (l) => l.boxCount ?? '-',
          },
          {
            key: 'weightKg',
            label: text('shipForm.totalWeight', 'Total Weight (kg)'),
            render: (l) => l.weightKg ?? '-',
          },
        ]}
      />
    </Modal>
  );
}

function SplitDialog(props: { form: ShipForm; lines: ShipEntry[]; onClose: () => void; onDone: () => void }) {
  const api = useBlocksApi();
  const text = useShipText();
  const [moves, setMoves] = useState<Record<string, number>>({});
  const [busy, setBusy] = useState(false);
  const hint = text('shipFormSplit.hint', 'Select SKUs and split quantities to generate a new shipment');
  const run = async () => {
    const taken = props.lines
      .filter((l) => (moves[l.id] ?? 0) > 0)
      .map((l) => ({ entryId: l.id, quantity: moves[l.id] }));
    if (taken.length === 0) {
      toast.error(hint);
      return;
    }
    setBusy(true);
    try {
      await sendRequest(api, shipRequest('formSplit', { id: props.form.id }, { moves: taken }));
      toast.success(text('shipFormSplit.done', 'Split successful'));
      props.onDone();
    } catch (e) {
      const f = failureParts(e);
      toast.error(`${text('shipFormSplit.splitFailed', '拆分失败')}: ${f.status} ${f.body}`.trim());
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal
      open
      width={640}
      title={text('shipForm.splitTitle', 'Split Shipment {{no}}', { no: props.form.formNo })}
      onCancel={props.onClose}
      okText={text('shipFormSplit.run', 'Run Split')}
      confirmLoading={busy}
      onOk={() => void run()}
    >
      <Typography.Paragraph type="secondary">{hint}</Typography.Paragraph>
      <DataTable<ShipEntry>
        rows={props.lines}
        rowKey={(l) => l.id}
        columns={[
          { key: 'skuId', label: 'SKU' },
          { key: 'quantity', label: text('shipForm.qtyBoxes', 'Qty/Boxes') },
          {
            key: 'split',
            label: text('shipFormSplit.quantity', 'Split Quantity'),
            render: (l) => (
              <InputNumber
                aria-label={`${text('shipFormSplit.quantity', 'Split Quantity')} ${l.skuId ?? ''}`}
                min={0}
                max={Math.max(0, Number(l.quantity ?? 0) - 1)}
                precision={0}
                value={moves[l.id] ?? 0}
                onChange={(v) => setMoves((m) => ({ ...m, [l.id]: Number(v ?? 0) }))}
              />
            ),
          },
        ]}
      />
    </Modal>
  );
}
