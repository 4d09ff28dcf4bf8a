import { saveBlob } from '../api';

export type CsvValue = string | number | boolean | null | undefined;

/** One cell: text between double quotes with every inner quote doubled. */
export function csvCell(value: CsvValue): string {
  const text = value === null || value === undefined ? '' : String(value);
  return `"${text.replace(/"/g, '""')}"`;
}

export interface CsvOptions {
  /** Write the header row unquoted (some pages' files want it plain). */
  plainHeader?: boolean;
}

/** The CSV text (no byte-order mark): cells joined with ",", rows with a line feed. */
export function toCsv(
  header: readonly string[] | null,
  rows: readonly (readonly CsvValue[])[],
  opts?: CsvOptions,
) {
  const lines: string[] = [];
  if (header) lines.push(opts?.plainHeader ? header.join(',') : header.map(csvCell).join(','));
  for (const row of rows) lines.push(row.map(csvCell).join(','));
  return lines.join('\n');
}

export const CSV_TYPE = 'text/csv;charset=utf-8';
const BOM = '\uFEFF';

/** The file body: UTF-8 byte-order mark first, so spreadsheet programs read the Chinese text right. */
export function csvBlob(text: string): Blob {
  return new Blob([BOM + text], { type: CSV_TYPE });
}

/** Builds and saves a CSV file of the table a page holds. */
export function downloadCsv(
  fileName: string,
  header: readonly string[] | null,
  rows: readonly (readonly CsvValue[])[],
  opts?: CsvOptions,
): void {
  saveBlob(csvBlob(toCsv(header, rows, opts)), fileName);
}
