import { useCallback, useEffect, useMemo, useState } from 'react';
import { Button, Card, Empty, Flex, Select, Spin, Tabs, Tag } from 'antd';
import { FilePdfOutlined, PrinterOutlined, QrcodeOutlined, ReloadOutlined } from '@ant-design/icons';
import {
  PageFrame,
  PageHeader,
  failureParts,
  listItems,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
} from '../../shell/blocks';
import { saveBlob } from '../../shell/api';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import { fetchBlob } from '../forms/files';
import type { ShipForm } from '../forms/model';
import { LabelSheet } from './LabelSheet';
import {
  PREVIEW_LIMIT,
  formNumber,
  labelCards,
  labelCount,
  labelLines,
  type LabelLine,
  type SheetKind,
} from './labelSheet';
import { TemplatesTab } from './TemplatesTab';

export default function BarcodePrintPage() {
  const api = useBlocksApi();
  const text = useShipText();
  const shared = useShared();
  const [forms, setForms] = useState<ShipForm[]>([]);
  const [chosen, setChosen] = useState<ShipForm | null>(null);
  const [lines, setLines] = useState<LabelLine[]>([]);
  const [loadingForm, setLoadingForm] = useState(false);
  const [qr, setQr] = useState<string | null>(null);
  const [sheet, setSheet] = useState<SheetKind>('a4');
  const [printAll, setPrintAll] = useState(false);
  const fail = (e: unknown) => toast.error(failureParts(e).status);

  const loadForms = useCallback(
    () =>
      sendRequest(api, shipRequest('formList', undefined, { page: 1, pageSize: 100 })).then(
        (a) => setForms(listItems(a) as ShipForm[]),
        fail,
      ),
    [api],
  );
  useEffect(() => void loadForms(), [loadForms]);
  useEffect(() => () => void (qr && URL.revokeObjectURL(qr)), [qr]);

  // Printing draws every card, not only the preview.
  useEffect(() => {
    if (!printAll) return;
    const done = () => setPrintAll(false);
    window.addEventListener('afterprint', done, { once: true });
    window.print();
    return () => window.removeEventListener('afterprint', done);
  }, [printAll]);

  const choose = async (id: string) => {
    setLoadingForm(true);
    setQr(null);
    try {
      const form = (await sendRequest(api, shipRequest('formGet', { id }))) as ShipForm;
      setChosen(form);
      setLines(labelLines(form));
    } catch (e) {
      fail(e);
    } finally {
      setLoadingForm(false);
    }
  };
  const number = chosen ? formNumber(chosen) : '';
  const count = labelCount(lines);
  const cards = useMemo(() => labelCards(lines, printAll ? Infinity : PREVIEW_LIMIT), [lines, printAll]);
  const pickList = () =>
    chosen &&
    fetchBlob(api, shipRequest('formPickList', { id: chosen.id })).then(
      (b) => saveBlob(b, `pick-list-${number || chosen.id}.pdf`),
      fail,
    );
  const showQr = () =>
    chosen &&
    fetchBlob(api, shipRequest('formQrCode', { id: chosen.id })).then(
      (b) => setQr(URL.createObjectURL(b)),
      fail,
    );

  return (
    <PageFrame>
      <PageHeader
        title={text('barcodePrint.title', '打印条码标签')}
        actions={
          <>
            <Button icon={<ReloadOutlined />} onClick={() => void loadForms()}>
              {shared('actions.refresh')}
            </Button>
            <Button
              type="primary"
              icon={<PrinterOutlined />}
              disabled={lines.length === 0}
              onClick={() => setPrintAll(true)}
            >
              {text('barcodePrint.print', '打印标签')}
            </Button>
          </>
        }
      />
      <Flex gap={8} wrap align="center" style={{ marginBottom: 12 }}>
        <Select
          showSearch
          optionFilterProp="label"
          style={{ minWidth: 280 }}
          aria-label={text('barcodePrint.selectForm', '选择发货单')}
          placeholder={text('barcodePrint.formPlaceholder', '按单号/类型筛选')}
          value={chosen?.id}
          onChange={(id: string) => void choose(id)}
          options={forms.map((f) => ({ value: f.id, label: f.formNo || f.shipNo || f.id }))}
        />
        <Button icon={<FilePdfOutlined />} disabled={!chosen} onClick={() => void pickList()}>
          {text('barcodePrint.pickListPdf', '拣货单 PDF')}
        </Button>
        <Button icon={<QrcodeOutlined />} disabled={!chosen} onClick={() => void showQr()}>
          {text('barcodePrint.qrCode', '配货单二维码')}
        </Button>
        <Select<SheetKind>
          aria-label={text('barcodePrint.sheet', '标签纸')}
          value={sheet}
          onChange={setSheet}
          options={[
            { value: 'a4', label: text('barcodePrint.sheetA4', 'A4 30 张 (70×29.7 mm)') },
            { value: 'roll', label: text('barcodePrint.sheetRoll', '50×25 mm 标签') },
          ]}
        />
      </Flex>
      {qr && (
        <Card size="small" style={{ width: 230, marginBottom: 12 }}>
          <Flex vertical align="center" gap={4}>
            <img src={qr} alt={number} width={192} height={192} data-testid="barcode-qr" />
            <Tag>{number}</Tag>
          </Flex>
        </Card>
      )}
      <Tabs
        items={[
          {
            key: 'labels',
            label: text('barcodePrint.labelsTab', 'FNSKU 标签'),
            children: loadingForm ? (
              <Spin />
            ) : lines.length === 0 ? (
              <Empty description={text('barcodePrint.chooseForm', '请选择发货单后查看标签')} />
            ) : (
              <LabelSheet
                cards={cards}
                formNo={number}
                sheet={sheet}
                count={count}
                capped={!printAll && count > PREVIEW_LIMIT}
              />
            ),
          },
          {
            key: 'templates',
            label: text('barcodePrint.templatesTab', '打印模板'),
            children: <TemplatesTab />,
          },
        ]}
      />
    </PageFrame>
  );
}
