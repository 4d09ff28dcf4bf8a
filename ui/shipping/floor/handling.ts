// Handling records: phases, the wizard step each belongs to and the action each phase offers.
import type { ChipTone } from '../../shell/blocks';

export interface HandlingBox {
  id: string;
  boxNo?: string;
  qty?: number;
  weightKg?: number;
}

export interface HandlingRecord {
  id: string;
  formNo?: string;
  kind?: string;
  warehouseName?: string;
  operator?: string;
  phase?: string;
  totalQty?: number;
  pickedQty?: number;
  boxedQty?: number;
  receivedQty?: number;
  boxes?: HandlingBox[];
}

export const PHASES: Record<string, { label: string; tone: ChipTone; step: number }> = {
  pending: { label: 'Pending', tone: 'neutral', step: 0 },
  pick: { label: 'Picking', tone: 'warning', step: 0 },
  picked: { label: 'Picked', tone: 'primary', step: 0 },
  box: { label: 'Boxing', tone: 'warning', step: 1 },
  boxed: { label: 'Boxed', tone: 'primary', step: 1 },
  deliver: { label: 'To Deliver', tone: 'warning', step: 2 },
  delivered: { label: 'Delivered', tone: 'success', step: 3 },
};

export const PHASE_TONES: Record<string, ChipTone> = Object.fromEntries(
  Object.entries(PHASES).map(([k, v]) => [k, v.tone]),
);

/** The wizard step of a phase; an unknown phase is picking. */
export const stepOf = (phase?: string) => PHASES[phase ?? '']?.step ?? 0;

/** The action a phase offers and the text announcing it; a boxed record goes on to dispatch. */
export const PHASE_ACTION: Record<string, { action: string; key: string; label: string }> = {
  pending: { action: 'start-pick', key: 'startPick', label: 'Start Picking' },
  pick: { action: 'finish-pick', key: 'finishPick', label: 'Finish Picking' },
  picked: { action: 'start-box', key: 'boxing', label: 'Boxing' },
  box: { action: 'finish-box', key: 'finishBox', label: 'Finish Boxing' },
  boxed: { action: 'start-deliver', key: 'dispatch', label: 'Dispatch' },
  deliver: { action: 'deliver', key: 'confirmDispatch', label: 'Confirm Dispatch' },
};
