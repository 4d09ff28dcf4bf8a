// The state of one first-leg order's detail: what was loaded, the two editors' lines, and the
// changes. Saving one editor refreshes the loaded figures and that editor only, so the other
// editor's unsaved lines stay.
import { useCallback, useEffect, useRef, useState } from 'react';
import { failureParts, sendRequest, useBlocksApi, withLineKey } from '../../shell/blocks';
import { useShipText } from '../common';
import { shipRequest } from '../requests';
import {
  costItemsBody,
  costLineOf,
  goodsItemsBody,
  goodsLineOf,
  type AllocationResult,
  type CostLine,
  type GoodsLine,
  type OrderDetail,
} from './freight';
import { changeFailure } from './failures';

export type Editors = 'both' | 'cost' | 'goods' | 'none';

export function useOrderDetail(orderId: string) {
  const text = useShipText();
  const api = useBlocksApi();
  const [detail, setDetail] = useState<OrderDetail | null>(null);
  const [costLines, setCostLinesState] = useState<CostLine[]>([]);
  const [goodsLines, setGoodsLinesState] = useState<GoodsLine[]>([]);
  const [dirty, setDirty] = useState({ cost: false, goods: false });
  const [result, setResult] = useState<AllocationResult | null>(null);
  const [loading, setLoading] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<{ text: string; retry: boolean } | null>(null);
  const current = useRef(orderId);
  current.current = orderId;

  const load = useCallback(
    async (editors: Editors) => {
      setLoading(true);
      setError(null);
      try {
        const answer = (await sendRequest(
          api,
          shipRequest('freightOrderGet', { id: orderId }),
        )) as OrderDetail;
        if (current.current !== orderId) return;
        setDetail(answer);
        if (editors === 'both' || editors === 'cost') {
          setCostLinesState((answer.costItems ?? []).map((r) => withLineKey(costLineOf(r))));
          setDirty((d) => ({ ...d, cost: false }));
        }
        if (editors === 'both' || editors === 'goods') {
          setGoodsLinesState((answer.items ?? []).map((r) => withLineKey(goodsLineOf(r))));
          setDirty((d) => ({ ...d, goods: false }));
        }
        if (editors === 'both') setResult(null);
      } catch (e) {
        const { status, body } = failureParts(e);
        setError({
          text: `${text('freight.detailLoadFailed', '加载头程单详情失败')}: ${status} ${body}`.trim(),
          retry: true,
        });
      } finally {
        setLoading(false);
      }
    },
    [api, orderId, text],
  );
  useEffect(() => void load('both'), [load]);

  /** Runs one change; a failure shows in the error bar and keeps every edit. */
  const change = async (run: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await run();
    } catch (e) {
      setError({ text: changeFailure(e), retry: false });
    } finally {
      setBusy(false);
    }
  };
  const badLine = (n: number) =>
    setError({
      text: text('freight.badLine', '第 {{n}} 行的数字无效(须为不小于 0 的数字)', { n }),
      retry: false,
    });

  const saveCost = () =>
    change(async () => {
      const body = costItemsBody(costLines);
      if ('badLine' in body) return badLine(body.badLine);
      await sendRequest(api, shipRequest('freightCostItemsSave', { id: orderId }, body));
      await load('cost');
    });
  const saveGoods = () =>
    change(async () => {
      const body = goodsItemsBody(goodsLines);
      if ('badLine' in body) return badLine(body.badLine);
      await sendRequest(api, shipRequest('freightItemsSave', { id: orderId }, body));
      await load('goods');
    });
  const allocate = (basis: string) =>
    change(async () => {
      const answer = (await sendRequest(
        api,
        shipRequest('freightAllocate', { id: orderId }, { basis }),
      )) as AllocationResult;
      await load('none');
      setResult(answer);
    });

  return {
    detail,
    costLines,
    goodsLines,
    setCostLines: (lines: CostLine[]) => {
      setCostLinesState(lines);
      setDirty((d) => ({ ...d, cost: true }));
    },
    setGoodsLines: (lines: GoodsLine[]) => {
      setGoodsLinesState(lines);
      setDirty((d) => ({ ...d, goods: true }));
    },
    dirty: dirty.cost || dirty.goods,
    result,
    loading,
    busy,
    error,
    reload: () => load('both'),
    saveCost,
    saveGoods,
    allocate,
  };
}
