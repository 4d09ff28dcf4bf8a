// Chip tones of the order status (list and editor) and of the payment status.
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

/** Payment chips: paid in the success tone, every other value neutral. */
export const PAYMENT_TONES: Readonly<Record<string, ChipTone>> = { paid: 'success' };
