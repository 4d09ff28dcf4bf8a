// Which actions an assembly order offers, by its status (1 pending, 2 in progress, 3 done,
// 4 partial, 5 cancelled), its type and what it has stocked in.
export interface AssemblyOrder {
  id: string;
  number: string;
  ftype: 'ass' | 'dis' | string;
  mainSkuId?: string;
  mainSkuCode?: string;
  warehouseId?: string;
  warehouseName?: string;
  amount: number;
  amountHandle: number;
  auditStatus: number;
  auditStatusName?: string;
  remark?: string;
}

export const ASSEMBLY_STATUSES = [
  [1, 'Pending', 'warning'],
  [2, 'In Progress', 'processing'],
  [3, 'Done', 'success'],
  [4, 'Partial', 'warning'],
  [5, 'Cancelled', 'error'],
] as const;

const finished = (o: AssemblyOrder) => o.auditStatus === 3 || o.auditStatus === 5;

export const offers = {
  stockIn: (o: AssemblyOrder) => o.auditStatus === 1 || o.auditStatus === 2,
  changeAmount: (o: AssemblyOrder) => o.ftype === 'ass' && !finished(o),
  stop: (o: AssemblyOrder) => !finished(o),
  reset: () => true,
  remove: (o: AssemblyOrder) => o.auditStatus !== 3 && Number(o.amountHandle) === 0,
};

/** A typed new amount: a finite number of at least 0, else null. */
export function parseAmount(input: string): number | null {
  const text = input.trim();
  if (text === '') return null;
  const n = Number(text);
  return Number.isFinite(n) && n >= 0 ? n : null;
}
