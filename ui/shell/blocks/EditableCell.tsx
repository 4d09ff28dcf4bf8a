import { useRef, useState, type ReactNode } from 'react';
import { Input } from 'antd';
import { errorText } from './api';
import { toast } from './toast';
import { useCommonText } from './texts';

export interface EditableSpec<T> {
  kind?: 'text' | 'number' | 'date';
  /** The text the input starts with (defaults to the shown value). */
  getValue?: (record: T) => string;
  isDisabled?: (record: T) => boolean;
  onSave: (record: T, text: string) => Promise<unknown> | unknown;
}

export interface EditableCellProps<T> {
  record: T;
  spec: EditableSpec<T>;
  value: unknown;
  children: ReactNode;
  /** After a successful save (the list refreshes). */
  onSaved: () => void;
}

/** Click to edit; Enter or leaving saves unless unchanged, Escape cancels. */
export function EditableCell<T>({ record, spec, value, children, onSaved }: EditableCellProps<T>) {
  const text = useCommonText();
  const initial = spec.getValue ? spec.getValue(record) : value == null ? '' : String(value);
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(initial);
  const [saving, setSaving] = useState(false);
  // Enter then blur (or blur from disabling) must not save twice.
  const busy = useRef(false);
  const disabled = spec.isDisabled?.(record) ?? false;

  const open = () => {
    if (disabled) return;
    busy.current = false;
    setDraft(initial);
    setEditing(true);
  };
  const close = () => {
    // Stays busy until reopened, so a late blur of the closing input does nothing.
    busy.current = true;
    setEditing(false);
  };
  const save = async () => {
    if (busy.current) return;
    if (draft === initial) return close();
    busy.current = true;
    setSaving(true);
    try {
      await spec.onSave(record, draft);
      setSaving(false);
      close();
      onSaved();
    } catch (e) {
      setSaving(false);
      busy.current = false;
      toast.error(text('resourceList.saveFailed', { error: errorText(e) }));
    }
  };

  if (!editing) {
    return (
      <span
        role={disabled ? undefined : 'button'}
        tabIndex={disabled ? undefined : 0}
        title={disabled ? undefined : text('resourceList.clickEdit')}
        style={{
          cursor: disabled ? undefined : 'pointer',
          borderBottom: disabled ? undefined : '1px dashed currentColor',
        }}
        onClick={open}
        onKeyDown={(e) => e.key === 'Enter' && open()}
      >
        {children}
      </span>
    );
  }
  return (
    <Input
      autoFocus
      size="small"
      type={spec.kind === 'number' ? 'number' : spec.kind === 'date' ? 'date' : 'text'}
      value={draft}
      disabled={saving}
      onChange={(e) => setDraft(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          void save();
        } else if (e.key === 'Escape') {
          e.preventDefault();
          close();
        }
      }}
      onBlur={() => void save()}
    />
  );
}
