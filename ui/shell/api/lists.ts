type Obj = Record<string, unknown>;

function isObject(value: unknown): value is Obj {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Items of any list answer: a bare array, else `rows`, else `data`, else nothing. */
export function readList<T = unknown>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer as T[];
  if (isObject(answer)) {
    if (Array.isArray(answer.rows)) return answer.rows as T[];
    if (Array.isArray(answer.data)) return answer.data as T[];
  }
  return [];
}

export interface PageRequest {
  /** 1-based. */
  page: number;
  pageSize: number;
}

export interface Page<T> extends PageRequest {
  rows: T[];
  total: number;
}

function finiteNumber(value: unknown): number | undefined {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? n : undefined;
}

/** Reads a paged answer, falling back to what was asked and to the number of rows for `total`. */
export function readPage<T = unknown>(answer: unknown, sent: PageRequest): Page<T> {
  const rows = readList<T>(answer);
  const obj = isObject(answer) ? answer : {};
  return {
    rows,
    total: finiteNumber(obj.total) ?? rows.length,
    page: finiteNumber(obj.page) ?? sent.page,
    pageSize: finiteNumber(obj.pageSize) ?? sent.pageSize,
  };
}

/** The query keys of a paged request. */
export function pageQuery({ page, pageSize }: PageRequest): { page: number; pageSize: number } {
  return { page, pageSize };
}
