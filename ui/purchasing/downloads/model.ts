// Export tasks of the download centre: kinds, the size column and opening a finished file.
import { isInHost, openExternal } from '../../shell/host';

export interface DownloadTask {
  id: string;
  ftype?: string;
  status?: string;
  rowsCount?: number | null;
  fileSizeBytes?: number | null;
  createTime?: string | null;
  doneTime?: string | null;
  contentUrl?: string | null;
}

export const EXPORT_KINDS = [
  ['inventory', '库存导出'],
  ['orders', '订单导出'],
  ['purchase', '采购导出'],
  ['ship', '发货导出'],
  ['material', 'SKU 导出'],
] as const;

/** Exports the inventory reports queue here; they are started from their report, not from this page. */
export const REPORT_EXPORT_KINDS = [
  ['unsalable', '滞销报表导出'],
  ['turnover', '周转报表导出'],
] as const;

/** Whole kilobytes, or "-" without a size. */
export function sizeKb(bytes: unknown): string {
  return typeof bytes === 'number' && bytes > 0 ? String(Math.round(bytes / 1024)) : '-';
}

/** The address when it is a web address (http or https), else null. */
export function webAddress(url: string): string | null {
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.href : null;
  } catch {
    return null;
  }
}

/**
 * Opens the finished file outside the client: through the host's opener, which takes web addresses
 * only (the address comes from service data); in a plain browser a new window without an opener.
 */
export async function openFile(url: string): Promise<void> {
  const address = webAddress(url);
  if (!address) throw new Error(`not a web address: ${url}`);
  if (isInHost()) await openExternal(address);
  else window.open(address, '_blank', 'noopener,noreferrer');
}
