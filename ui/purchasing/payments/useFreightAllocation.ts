// Freight allocation shared by the workbench tab and the editor's dialog: weights as typed, the kept
// shares the service returned, and posting exactly those shares as shipping payments.
import { useState } from 'react';
import { errorMessage } from '../../shell/api';
import { toast } from '../../shell/blocks';
import { lineRecordRequests, type FreightShare } from '../requests';
import type { PurchaseOrderLine } from '../types';
import { decimalOf, freightLines } from './model';

export interface FreightTexts {
  fillTotal: string;
  allocated: string;
  allocateFail: (msg: string) => string;
  posting: string;
  posted: string;
  postFail: (msg: string) => string;
}

export function useFreightAllocation(lines: readonly PurchaseOrderLine[], texts: FreightTexts) {
  const [total, setTotal] = useState('');
  const [weights, setWeights] = useState<Record<string, string>>({});
  const [shares, setShares] = useState<FreightShare[] | null>(null);
  const [busy, setBusy] = useState<'allocate' | 'post' | null>(null);

  const allocate = async () => {
    const totalFee = decimalOf(total);
    if (totalFee <= 0) {
      toast.error(texts.fillTotal);
      return;
    }
    setBusy('allocate');
    try {
      setShares(await lineRecordRequests.shareFreight(freightLines(lines, weights), totalFee));
      toast.success(texts.allocated);
    } catch (e) {
      toast.error(texts.allocateFail(errorMessage(e)));
    } finally {
      setBusy(null);
    }
  };

  /** Posts the kept shares; true when they were posted (the shares are then discarded). */
  const post = async (): Promise<boolean> => {
    if (!shares) return false;
    setBusy('post');
    try {
      await toast.promise(lineRecordRequests.postFreight(shares), {
        loading: texts.posting,
        success: texts.posted,
        error: (e) => texts.postFail(errorMessage(e)),
      });
      setShares(null);
      return true;
    } catch {
      return false;
    } finally {
      setBusy(null);
    }
  };

  const shareOf = (lineId: string | undefined) => shares?.find((s) => s.poItemId === lineId)?.itemFee;
  const setWeight = (lineId: string, text: string) => setWeights((w) => ({ ...w, [lineId]: text }));

  return { total, setTotal, weights, setWeight, shares, shareOf, allocate, post, busy };
}
