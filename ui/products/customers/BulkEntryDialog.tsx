// Bulk entry of customers from a tab-separated text (as copied from a spreadsheet).
import { useState } from 'react';
import { Input, Modal } from 'antd';
import { failureParts, sendRequest, toast, useBlocksApi } from '../../shell/blocks';
import { MONO, type MaterialText } from '../material/common';
import { recordRequest } from '../record-requests';
import { parseBulk } from './model';

interface BulkResult {
  inserted?: number;
  updated?: number;
  skipped?: unknown[];
}

export function BulkEntryDialog({
  text,
  onClose,
  onDone,
}: {
  text: MaterialText;
  onClose: () => void;
  onDone: () => void;
}) {
  const api = useBlocksApi();
  const [value, setValue] = useState('');
  const [busy, setBusy] = useState(false);
  const submit = async () => {
    const rows = parseBulk(value);
    if (rows.length === 0) {
      toast.error(text('customer.bulk.noRows', '请输入有效行'));
      return;
    }
    setBusy(true);
    try {
      const result = (await sendRequest(
        api,
        recordRequest('customerBulk', undefined, { rows }),
      )) as BulkResult | null;
      toast.success(
        text('customer.bulk.done', '新增 {{i}},更新 {{u}},跳过 {{s}}', {
          i: result?.inserted ?? 0,
          u: result?.updated ?? 0,
          s: result?.skipped?.length ?? 0,
        }),
      );
      setValue('');
      onDone();
    } catch (e) {
      toast.error(text('customer.bulk.failed', 'Import failed: {{status}} {{body}}', failureParts(e)));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Modal
      open
      title={text('customer.bulk.title', '批量导入客户')}
      okText={text('customer.bulk.submit', '导入')}
      cancelText={text('customer.cancel', '取消')}
      confirmLoading={busy}
      onOk={() => void submit()}
      onCancel={onClose}
      width={720}
    >
      <p id="customer-bulk-hint">
        {text(
          'customer.bulk.hint',
          'TSV 格式:name\\tnumber\\tftype\\tcontacts\\tphone\\taddress(每行一个客户,首列必填,其余可空)',
        )}
      </p>
      <Input.TextArea
        aria-labelledby="customer-bulk-hint"
        rows={12}
        style={MONO}
        value={value}
        placeholder={text(
          'customer.bulk.placeholder',
          '星河贸易\tC-0001\twholesaler\t刘洋\t0755-86001234\t深圳市南山区\nNorthwind\tC-0002\tdistributor',
        )}
        onChange={(e) => setValue(e.target.value)}
      />
    </Modal>
  );
}
