import { buildBody, type FieldSpec, type FormValues } from '../../shell/blocks';

/** A register field whose record is read and written under other names than the form's key. */
export interface RegisterField extends FieldSpec {
  /** The record's field the dialog is filled from (defaults to `key`). */
  read?: string;
  /** The body's field, dotted for a nested one ("config.provider") (defaults to `key`). */
  write?: string;
  /** Left out when empty, also on an edit: a write-only secret keeps the stored one. */
  keepWhenEmpty?: boolean;
}

/** Marks the values of an edit dialog (a secret field hints that empty keeps the stored one). */
export const EDITING = '__editing';

/** Dialog values of a record being edited; numbers become text for the inputs. */
export function registerForm(fields: readonly RegisterField[], record: object): FormValues {
  const values: FormValues = {};
  for (const f of fields) {
    if (f.keepWhenEmpty) continue;
    const value = (record as Record<string, unknown>)[f.read ?? f.key];
    if (value === undefined || value === null) continue;
    values[f.key] = f.kind === 'number' && typeof value === 'number' ? String(value) : value;
  }
  return values;
}

/**
 * The write body under the write names: texts trimmed, empty optional fields left out of a new
 * record and sent as null by an edit (so that clearing a field clears it), except write-only ones.
 */
export function registerBody(
  fields: readonly RegisterField[],
  values: FormValues,
  editing: boolean,
): Record<string, unknown> {
  const flat = buildBody(fields, values, { trim: true, clearedAsNull: editing });
  const body: Record<string, unknown> = {};
  for (const f of fields) {
    if (!(f.key in flat)) continue;
    if (f.keepWhenEmpty && flat[f.key] === null) continue;
    setPath(body, f.write ?? f.key, flat[f.key]);
  }
  return body;
}

function setPath(target: Record<string, unknown>, path: string, value: unknown) {
  const parts = path.split('.');
  let node = target;
  for (const part of parts.slice(0, -1)) {
    const next = node[part];
    node = (next && typeof next === 'object' ? next : (node[part] = {})) as Record<string, unknown>;
  }
  node[parts[parts.length - 1]] = value;
}
