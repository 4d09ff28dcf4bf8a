// The product's own stock cycle setting (the one for all warehouses) and customs declaration.
import { useCallback } from 'react';
import { readList } from '../../shell/api';
import { useRecordRequest } from '../record-requests';
import type { StoredRecords } from './model';

type Row = Record<string, unknown>;

export function useProductRecords() {
  const send = useRecordRequest();
  return useCallback(
    async (id: string): Promise<StoredRecords> => {
      const [cycles, declarations] = await Promise.all([
        send('stockCycleList', undefined, { skuId: id }).then(readList<Row>),
        send('customsList', undefined, { skuId: id }).then(readList<Row>),
      ]);
      return {
        stockCycle: cycles.find((c) => String(c.skuId) === id && !c.warehouseId) ?? null,
        customs: declarations.find((d) => String(d.skuId) === id) ?? null,
      };
    },
    [send],
  );
}
