import { failureParts } from '../../shell/blocks';
import type { ShipText } from '../common';

/** A failed change: the service's message, else the bare status. */
export function changeFailure(error: unknown): string {
  const { status, body } = failureParts(error);
  return body || status;
}

export function deleteFailure(text: ShipText, error: unknown): string {
  return `${text('freight.deleteFailed', '删除失败')}: ${changeFailure(error)}`;
}
