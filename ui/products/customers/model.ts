// Customers: the types, a bulk text pasted from a spreadsheet, and the download as a CSV file.
export interface Customer {
  id: string;
  name: string;
  number?: string;
  fullName?: string;
  ftype?: string;
  contacts?: string;
  phoneNum?: string;
  contactInfo?: string;
  address?: string;
  shopLink?: string;
  remark?: string;
}

export const CUSTOMER_TYPES = ['wholesaler', 'distributor', 'oversea_warehouse', 'direct', 'other'] as const;

/** The columns of a bulk line and of the download, in order. */
export const BULK_FIELDS = ['name', 'number', 'ftype', 'contacts', 'phoneNum', 'address'] as const;
export type BulkRow = Partial<Record<(typeof BULK_FIELDS)[number], string>> & { name: string };

/**
 * Rows of a tab-separated text: one customer a line, columns in the order of `BULK_FIELDS`, each
 * trimmed; empty values and missing columns left out, extra ones ignored, lines without a name dropped.
 * A line's leading tab is kept: trimming it away would take a code for the name.
 */
export function parseBulk(text: string): BulkRow[] {
  return text
    .split('\n')
    .filter((line) => line.trim() !== '')
    .flatMap((line) => {
      const cells = line.split('\t');
      const row: Record<string, string> = {};
      BULK_FIELDS.forEach((key, i) => {
        const value = (cells[i] ?? '').trim();
        if (value) row[key] = value;
      });
      return row.name ? [row as BulkRow] : [];
    });
}

export interface CustomerDownload {
  headers?: string[];
  rows?: Record<string, unknown>[];
  filename?: string;
}

/** The service's file name with a trailing ".xlsx" made ".csv". */
export const csvFileName = (name: string | undefined) =>
  (name || 'customers.xlsx').replace(/\.xlsx$/, '.csv');

/** The download's rows as CSV cells, missing values as empty texts. */
export const downloadCells = (answer: CustomerDownload): string[][] =>
  (answer.rows ?? []).map((row) => BULK_FIELDS.map((key) => (row[key] == null ? '' : String(row[key]))));
