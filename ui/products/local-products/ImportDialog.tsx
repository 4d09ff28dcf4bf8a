// "Import Products": one .xls / .xlsx file sent as the multipart field `file`.
import { useRef, useState } from 'react';
import { Button, Modal, Typography } from 'antd';
import { InboxOutlined } from '@ant-design/icons';
import { useTranslation } from 'react-i18next';
import { buildUploadForm } from '../../shell/api';
import { failureParts, fillText, sendRequest, toast, useBlocksApi } from '../../shell/blocks';
import { productRequest } from '../requests';

const ACCEPT = '.xls,.xlsx';

/** The service's import answer: one result per row of the workbook. */
interface ImportAnswer {
  imported?: number;
  results?: { row: number; status: string; message?: string }[];
}

export function ImportDialog({
  onClose,
  onImported,
  onDownloadTemplate,
}: {
  onClose: () => void;
  onImported: () => void;
  onDownloadTemplate: () => void;
}) {
  const { t } = useTranslation('vezade-material');
  const api = useBlocksApi();
  const input = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<File | null>(null);
  const [dragging, setDragging] = useState(false);
  const [uploading, setUploading] = useState(false);

  const accept = (candidate: File | undefined) => {
    if (candidate && /\.xlsx?$/i.test(candidate.name)) setFile(candidate);
  };

  const upload = async () => {
    if (!file) {
      toast.error(t('localProduct.import.selectFile', 'Select a file first'));
      return;
    }
    setUploading(true);
    try {
      const answer = (await sendRequest(
        api,
        productRequest('materialImport', { body: buildUploadForm(file, {}, file.name) }),
      )) as ImportAnswer | null;
      const failed = (answer?.results ?? []).filter((r) => r.status === 'failed');
      if (failed.length > 0) {
        // Rows stand alone: the good ones are kept, the bad ones named with their reasons.
        toast.error(
          fillText(
            t('localProduct.import.partial', 'Imported {{imported}} rows; {{failed}} rows failed: {{rows}}'),
            {
              imported: answer?.imported ?? 0,
              failed: failed.length,
              rows: failed.map((r) => r.message ?? `#${r.row}`).join('; '),
            },
          ),
        );
      } else {
        toast.success(t('localProduct.import.success', 'Import succeeded'));
      }
      onImported();
      onClose();
    } catch (error) {
      const parts = failureParts(error);
      toast.error(
        fillText(t('localProduct.import.failed', 'Import failed: {{status}} {{body}}'), parts).trim(),
      );
    } finally {
      setUploading(false);
    }
  };

  return (
    <Modal
      open
      title={t('localProduct.import.title', 'Import Products')}
      onCancel={onClose}
      maskClosable={false}
      footer={[
        <Button key="template" onClick={onDownloadTemplate}>
          {t('localProduct.import.downloadTemplate', 'Download Template')}
        </Button>,
        <Button key="cancel" onClick={onClose}>
          {t('localProduct.cancel', 'Cancel')}
        </Button>,
        <Button key="upload" type="primary" loading={uploading} onClick={() => void upload()}>
          {t('localProduct.import.upload', 'Upload File')}
        </Button>,
      ]}
    >
      <div
        role="button"
        tabIndex={0}
        aria-label={t('localProduct.import.dropHint', 'Drag .xls/.xlsx file here or click to select')}
        onClick={() => input.current?.click()}
        onKeyDown={(e) => {
          if (e.key === 'Enter') input.current?.click();
        }}
        onDragOver={(e) => {
          e.preventDefault();
          setDragging(true);
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={(e) => {
          e.preventDefault();
          setDragging(false);
          accept(e.dataTransfer.files[0]);
        }}
        style={{
          border: `1px dashed ${dragging ? '#1677ff' : '#d9d9d9'}`,
          borderRadius: 8,
          padding: '28px 16px',
          textAlign: 'center',
          cursor: 'pointer',
        }}
      >
        <InboxOutlined style={{ fontSize: 32, color: '#1677ff' }} />
        <Typography.Paragraph style={{ margin: '8px 0 0' }}>
          {file
            ? file.name
            : t('localProduct.import.dropHint', 'Drag .xls/.xlsx file here or click to select')}
        </Typography.Paragraph>
        <input
          ref={input}
          type="file"
          accept={ACCEPT}
          data-testid="product-import-file"
          style={{ display: 'none' }}
          onChange={(e) => {
            accept(e.target.files?.[0]);
            e.target.value = '';
          }}
        />
      </div>
    </Modal>
  );
}
