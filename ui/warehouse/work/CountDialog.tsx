// The count grid of a stock-taking: system quantity, the typed count and its live variance.
import { useEffect, useState } from 'react';
import { Alert, Button, InputNumber, Modal, Tag } from 'antd';
import {
  DataTable,
  errorText,
  failureParts,
  fillText,
  formatQuantity,
  sendRequest,
  toast,
  useBlocksApi,
} from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { warehouseRequest } from '../requests';
import { countItems, countLinesOf, invalidLine, keepTyped, varianceOf, type CountLine } from './counts';

export interface CountTarget {
  id: string;
  takingNo?: string;
}

function VarianceChip({ line }: { line: CountLine }) {
  const v = varianceOf(line);
  if (v == null) return <>-</>;
  const text = formatQuantity(v);
  if (v === 0) return <Tag color="success">0</Tag>;
  return v > 0 ? <Tag color="processing">+{text}</Tag> : <Tag color="error">{text}</Tag>;
}

export function CountDialog({
  target,
  onClose,
  onSaved,
}: {
  target: CountTarget | null;
  onClose: () => void;
  onSaved: () => void;
}) {
  const text = useWarehouseText();
  const api = useBlocksApi();
  const [lines, setLines] = useState<CountLine[]>([]);
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const id = target?.id;

  const load = async (takingId: string) => {
    setLoading(true);
    setLoadError(null);
    try {
      setLines(countLinesOf(await sendRequest(api, warehouseRequest('takingLines', { id: takingId }))));
    } catch (e) {
      setLoadError(
        fillText(text('stockTaking.loadItemsFailed', 'load items failed: {{status}}'), failureParts(e)),
      );
    } finally {
      setLoading(false);
    }
  };
  useEffect(() => {
    setLines([]);
    if (id) void load(id);
    // Loads once per opened stock-taking.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id]);

  // Fresh system quantities; what was typed stays, so a reload never throws counts away.
  const reload = async () => {
    if (!id) return;
    setLoading(true);
    try {
      const answer = await sendRequest(api, warehouseRequest('takingLoadInventory', { id }, {}));
      setLines((typed) => keepTyped(countLinesOf(answer), typed));
      toast.success(text('stockTaking.reloaded', '系统库存已重新载入'));
    } catch (e) {
      toast.error(fillText(text('stockTaking.reloadFailed', 'reload failed: {{status}}'), failureParts(e)));
    } finally {
      setLoading(false);
    }
  };

  const save = async () => {
    if (!id) return;
    const bad = invalidLine(lines);
    if (bad) {
      toast.error(
        text('stockTaking.invalidCount', '{{sku}} 的盘点数量必须是不小于 0 的整数', { sku: bad.sku }),
      );
      return;
    }
    setSaving(true);
    try {
      await sendRequest(api, warehouseRequest('takingSubmitCount', { id }, { items: countItems(lines) }));
      toast.success(text('stockTaking.countSaved', '盘点数量已保存'));
      onSaved();
      onClose();
    } catch (e) {
      toast.error(`${text('stockTaking.saveCountFailed', '保存盘点失败')}: ${errorText(e)}`);
    } finally {
      setSaving(false);
    }
  };

  const setTyped = (key: string, typed: string) =>
    setLines((old) => old.map((l) => (l.key === key ? { ...l, typed } : l)));

  return (
    <Modal
      open={target != null}
      width={960}
      title={text('stockTaking.modal.countTitle', '盘点录入 {{no}}', { no: target?.takingNo ?? '' })}
      onCancel={onClose}
      styles={{ body: { maxHeight: '60vh', overflowY: 'auto' } }}
      footer={[
        <Button key="reload" onClick={() => void reload()} disabled={loading}>
          {text('common.refresh', 'Refresh')}
        </Button>,
        <Button key="cancel" onClick={onClose}>
          {text('stockTaking.cancelBtn', 'Cancel')}
        </Button>,
        <Button key="save" type="primary" loading={saving} disabled={loading} onClick={() => void save()}>
          {text('stockTaking.modal.saveCountBtn', '保存盘点')}
        </Button>,
      ]}
    >
      {loadError && (
        <Alert
          type="error"
          showIcon
          style={{ marginBottom: 8 }}
          message={loadError}
          action={
            id ? <Button onClick={() => void load(id)}>{text('stockTaking.retry', 'Retry')}</Button> : null
          }
        />
      )}
      <DataTable<CountLine>
        rows={lines}
        rowKey={(l) => l.key}
        loading={loading}
        size="small"
        empty={loadError ? ' ' : text('stockTaking.modal.countEmpty', '暂无盘点明细')}
        columns={[
          { key: 'sku', label: text('stockTaking.countCol.sku', 'SKU') },
          { key: 'skuName', label: text('stockTaking.countCol.name', '名称') },
          {
            key: 'systemQty',
            label: text('stockTaking.countCol.systemQty', '系统数量'),
            align: 'right',
            render: (l) => formatQuantity(l.systemQty),
          },
          {
            key: 'typed',
            label: text('stockTaking.countCol.countedQty', '实盘数量'),
            render: (l) => (
              <InputNumber
                aria-label={`${text('stockTaking.countCol.countedQty', '实盘数量')} ${l.sku}`}
                min={0}
                precision={0}
                value={l.typed === '' ? null : Number(l.typed)}
                onChange={(v) => setTyped(l.key, v == null ? '' : String(v))}
              />
            ),
          },
          {
            key: 'variance',
            label: text('stockTaking.countCol.variance', '差异'),
            render: (l) => <VarianceChip line={l} />,
          },
        ]}
      />
    </Modal>
  );
}
