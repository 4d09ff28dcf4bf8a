import { useEffect, useState, type ReactNode } from 'react';
import { FormGrid, initialValues, type FieldSpec, type FormValues } from './fields';
import { SaveDialog } from './recordDialogs';
import { useShared } from './texts';

export interface FormDialogProps {
  open: boolean;
  title: ReactNode;
  fields: readonly FieldSpec[];
  /** Values the form starts with each time it opens (the fields' defaults fill the rest). */
  initial?: FormValues;
  /** Keeps what was typed between openings (a dialog reopened for the next entry). */
  keepValues?: boolean;
  /** A message stops the submit before any request (shown as an error notice). */
  validate?: (values: FormValues) => string | null | undefined;
  /**
   * The write. Throwing keeps the dialog open with what was typed; the caller's notice says why.
   * Resolving closes it.
   */
  onSubmit: (values: FormValues) => Promise<void>;
  onClose: () => void;
  submitText?: string;
  cancelText?: string;
  /** Above the fields (a summary of the record being acted on). */
  intro?: ReactNode;
  /** Below the fields (a line table), given the values and their setter. */
  children?: (values: FormValues, set: (key: string, value: unknown) => void) => ReactNode;
  width?: number;
  columns?: number;
  idPrefix?: string;
  testId?: string;
}

/** A save dialog of declared fields whose submit is one write; a failed write keeps the dialog and its input. */
export function FormDialog(props: FormDialogProps) {
  const shared = useShared();
  const [values, setValues] = useState<FormValues>(() => initialValues(props.fields, props.initial));
  const { open, keepValues } = props;
  useEffect(() => {
    if (open && !keepValues) setValues(initialValues(props.fields, props.initial));
    // Only a new opening starts the form again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
  const set = (key: string, value: unknown) => setValues((old) => ({ ...old, [key]: value }));
  return (
    <SaveDialog
      open={open}
      title={props.title}
      width={props.width ?? 640}
      check={() => props.validate?.(values)}
      onSave={() => props.onSubmit(values)}
      onClose={props.onClose}
      failed={false}
      okText={props.submitText ?? shared('actions.save')}
      cancelText={props.cancelText}
      keepMounted={keepValues}
    >
      <div data-testid={props.testId} style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
        {props.intro}
        <FormGrid
          fields={props.fields}
          values={values}
          onChange={set}
          columns={props.columns}
          idPrefix={props.idPrefix ?? 'form'}
        />
        {props.children?.(values, set)}
      </div>
    </SaveDialog>
  );
}
