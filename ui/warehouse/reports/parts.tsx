// What the inventory report screens share: rows of an answer, the figures and the export calls.
import { useState } from 'react';
import { Button } from 'antd';
import {
  formatAmount,
  formatNumber,
  sendRequest,
  toast,
  useBlocksApi,
  type RequestSpec,
} from '../../shell/blocks';
import { useWarehouseText } from '../common';
import { toNumber } from './rules';

/** Rows of a bare array or of `rows` / `data`. */
export function reportRows<T>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer as T[];
  const a = answer as { rows?: unknown; data?: unknown } | null;
  if (Array.isArray(a?.rows)) return a.rows as T[];
  return Array.isArray(a?.data) ? (a.data as T[]) : [];
}

/** Money with two decimals, "-" when absent. */
export const money2 = (v: unknown) => (v == null || v === '' ? '-' : formatAmount(toNumber(v)));

/** A total: at most 4 decimals, grouped. */
export const total4 = (v: unknown) => formatNumber(toNumber(v));

/** "Query": loads again with the filters as they stand. */
export function QueryButton({ onClick }: { onClick: () => void }) {
  const text = useWarehouseText();
  return <Button onClick={onClick}>{text('report.query', 'Query')}</Button>;
}

/** Posts an export that the service queues for the download centre. */
export function QueuedExportButton({ request }: { request: RequestSpec }) {
  const text = useWarehouseText();
  const api = useBlocksApi();
  const [busy, setBusy] = useState(false);
  const run = async () => {
    setBusy(true);
    try {
      await sendRequest(api, request);
      toast.success(text('report.exportQueued', 'Export task submitted'));
    } catch {
      toast.error(text('report.exportFailed', 'Export failed'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Button loading={busy} onClick={() => void run()}>
      {text('report.export', 'Export')}
    </Button>
  );
}
