import type { FormValues } from '../../shell/blocks';

const trimmed = (v: unknown) => (typeof v === 'string' ? v.trim() : '');

/**
 * A warehouse type's body: code and name, the description only when given (an update never clears
 * it), and the sort order as typed, 0 when empty or not a number.
 */
export function typeBody(values: FormValues): Record<string, unknown> {
  const body: Record<string, unknown> = {
    typeCode: trimmed(values.typeCode),
    typeName: trimmed(values.typeName),
  };
  const description = trimmed(values.description);
  if (description) body.description = description;
  const order = Number(trimmed(String(values.sortOrder ?? '')));
  body.sortOrder = trimmed(String(values.sortOrder ?? '')) !== '' && Number.isFinite(order) ? order : 0;
  return body;
}
