import { useState } from 'react';
import { Button, Flex, Modal, Typography } from 'antd';
import { DownloadOutlined } from '@ant-design/icons';
import {
  FieldFrame,
  RequestFailure,
  WarehousePicker,
  sendRequest,
  toast,
  useBlocksApi,
} from '../../shell/blocks';
import type { WarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { answerMessage, failureStatus } from './failures';
import { ORDER_KINDS, type OrderKind } from './orders';
import { downloadWorkbook } from './workbooks';

export interface OrderImportDialogProps {
  kind: OrderKind;
  title: string;
  text: WarehouseText;
  onClose: () => void;
  onImported: () => void;
}

/** Template download and workbook upload for one kind. Mounted fresh on every opening. */
export function OrderImportDialog({ kind, title, text, onClose, onImported }: OrderImportDialogProps) {
  const api = useBlocksApi();
  const transfer = ORDER_KINDS[kind].transfer;
  const [file, setFile] = useState<File | null>(null);
  const [warehouseId, setWarehouseId] = useState('');
  const [targetId, setTargetId] = useState('');
  const [busy, setBusy] = useState(false);

  const template = async () => {
    try {
      await downloadWorkbook(
        api,
        warehouseRequest('orderTemplate', undefined, { kind }),
        `warehouse-order-${kind}-template.xlsx`,
      );
    } catch (e) {
      toast.error(text('order.templateFailed', 'template failed: {{status}}', { status: failureStatus(e) }));
    }
  };

  const upload = async () => {
    if (!file) return toast.error(text('order.chooseFile', 'Choose Excel file'));
    if (!warehouseId) return toast.error(text('order.selectWarehouse', 'Please select a warehouse'));
    if (transfer && !targetId)
      return toast.error(text('order.selectTarget', 'Please select a target warehouse'));
    const form = new FormData();
    form.append('file', file, file.name);
    form.append('kind', kind);
    form.append('warehouseId', warehouseId);
    if (transfer) form.append('targetWarehouseId', targetId);
    setBusy(true);
    try {
      await sendRequest(api, { ...warehouseRequest('orderUpload'), body: form });
    } catch (e) {
      setBusy(false);
      const said = e instanceof RequestFailure ? answerMessage(e.bodyText) : '';
      toast.error(
        said || text('order.importFailed', 'Import failed: {{status}}', { status: failureStatus(e) }),
      );
      return;
    }
    toast.success(text('order.imported', 'Import succeeded'));
    onClose();
    onImported();
  };

  return (
    <Modal
      open
      title={text('order.importTitle', 'Import {{title}}', { title })}
      onCancel={onClose}
      maskClosable={false}
      footer={
        <>
          <Button onClick={onClose}>{text('order.cancelButton', 'Cancel')}</Button>
          <Button type="primary" loading={busy} onClick={() => void upload()}>
            {text('order.importButton', 'Import')}
          </Button>
        </>
      }
    >
      <Flex vertical gap={12}>
        <Typography.Text type="secondary">
          {text('order.importHint', 'Download the template, fill it in and upload the .xlsx file')}
        </Typography.Text>
        <div>
          <Button icon={<DownloadOutlined />} onClick={() => void template()}>
            {text('order.downloadTemplate', 'Download template')}
          </Button>
        </div>
        <WarehousePicker
          id="order-import-warehouse"
          label={
            transfer
              ? text('order.field.sourceWarehouse', 'Source Warehouse')
              : text('order.field.warehouse', 'Warehouse')
          }
          required
          value={warehouseId || null}
          onChange={(id) => setWarehouseId(id ?? '')}
        />
        {transfer && (
          <WarehousePicker
            id="order-import-target"
            label={text('order.field.targetWarehouse', 'Target Warehouse')}
            required
            value={targetId || null}
            onChange={(id) => setTargetId(id ?? '')}
          />
        )}
        <FieldFrame label={text('order.file', 'File')} required htmlFor="order-import-file">
          <input
            id="order-import-file"
            type="file"
            accept=".xlsx,.xls"
            onChange={(e) => setFile(e.target.files?.[0] ?? null)}
          />
        </FieldFrame>
      </Flex>
    </Modal>
  );
}
