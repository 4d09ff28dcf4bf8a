import { readList, type ApiClient } from '../../shell/api';

export interface TrendPoint {
  date: string;
  value: number;
}

export interface Overview {
  kpi?: {
    purchase?: {
      pendingApproval?: number;
      inTransit?: number;
      paymentPending?: number;
      monthAmount?: number;
    };
    inventory?: {
      alerts?: { outOfStock?: number; lowStock?: number; overstock?: number };
      stockValue?: number;
      inboundPending?: number;
      outboundPending?: number;
    };
    shipping?: { pendingShip?: number; inTransitFreight?: number };
    alibabaFba?: {
      alibabaPendingOrders?: number;
      alibabaPendingSettlement?: number;
      fbaInStock?: number;
      fbaInboundPending?: number;
    };
  };
  sync?: {
    alibaba?: { lastSyncedAt?: string | null; credentialCount?: number };
    fba?: { lastSyncedAt?: string | null; shopCount?: number };
  };
  trends?: { purchaseAmount?: TrendPoint[]; shipmentCount?: TrendPoint[]; stockValue?: TrendPoint[] };
  alerts?: {
    lowStock?: { sku: string; currentStock: number; threshold: number }[];
    pendingPo?: { id: string; orderNo: string; supplierName?: string; totalAmount: number }[];
    pendingShip?: { id: string; shipNo: string; createdAt: string }[];
  };
}

export const OVERVIEW_QUERY_KEY = ['dashboard-overview'] as const;

export function loadOverview(api: ApiClient): Promise<Overview> {
  return api.get<Overview>('/vezade/overview');
}

/** Which of the requested syncs failed: "1688" and/or "FBA". */
export type SyncSource = '1688' | 'FBA';

export interface SyncProgress {
  done: number;
  total: number;
}

/**
 * Syncs FBA inventory and the orders of every 1688 credential, all at once, and waits for every
 * request. Failures do not stop the others; the answer names the sources that had one, so the page
 * can say so instead of reporting a partial sync as a success.
 */
export async function syncAll(
  api: ApiClient,
  onProgress: (progress: SyncProgress) => void = () => {},
): Promise<SyncSource[]> {
  const failed = new Set<SyncSource>();
  const progress: SyncProgress = { done: 0, total: 2 };
  const step = () => onProgress({ ...progress });
  const settle = (source: SyncSource, request: Promise<unknown>) =>
    request.then(
      () => undefined,
      () => {
        failed.add(source);
      },
    );

  step();
  const fba = settle('FBA', api.post('/vezade/fba-inventory/sync')).finally(() => {
    progress.done += 1;
    step();
  });
  const alibaba = api.get('/vezade/alibaba/credentials').then(
    async (answer) => {
      const ids = readList<{ id?: unknown }>(answer)
        .map((c) => c?.id)
        .filter((id): id is string | number => typeof id === 'string' || typeof id === 'number');
      progress.done += 1;
      progress.total += ids.length;
      step();
      await Promise.all(
        ids.map((id) =>
          settle(
            '1688',
            api.post(`/vezade/alibaba/credentials/${encodeURIComponent(String(id))}/sync`),
          ).finally(() => {
            progress.done += 1;
            step();
          }),
        ),
      );
    },
    () => {
      // Without the credential list no 1688 account could be synced.
      failed.add('1688');
      progress.done += 1;
      step();
    },
  );
  await Promise.all([fba, alibaba]);
  return (['1688', 'FBA'] as const).filter((s) => failed.has(s));
}
