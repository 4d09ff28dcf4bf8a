// The order statuses' chip tones: one table for the list and the editor.
import type { ChipTone } from '../../shell/blocks';
import type { PoStatus } from '../types';

export const PO_STATUS_TONES: Readonly<Record<PoStatus, ChipTone>> = {
  draft: 'neutral',
  pending: 'warning',
  approved: 'processing',
  sent: 'processing',
  partial: 'warning',
  received: 'success',
  closed: 'success',
  cancelled: 'error',
};
