// A creation box above a list: declared fields in one row and a button. What was typed stays until
// the creation succeeds; a refusal or failure shows in the box.
import { useState, type ReactNode } from 'react';
import { Alert, Button, Card, Flex } from 'antd';
import { FormGrid, initialValues, type FieldSpec, type FormValues } from './fields';
import { errorText } from './api';

export interface CreateBoxProps {
  title: ReactNode;
  fields: FieldSpec[];
  submitLabel: string;
  /**
   * Runs the creation. A returned text is a refusal shown in the box; a throw shows `failure(error)`;
   * anything else empties the fields.
   */
  onSubmit: (values: FormValues) => Promise<string | void | undefined>;
  failure?: (error: unknown) => string;
  /** Starting values (also after a success). */
  initial?: FormValues;
  /** Below the fields (a filter note with its clear link). */
  extra?: ReactNode;
  /** Fields per row (4 unless told). */
  columns?: number;
  /** Locks the button (another change still runs). */
  disabled?: boolean;
  idPrefix: string;
  testId?: string;
}

export function CreateBox(props: CreateBoxProps) {
  const start = () => initialValues(props.fields, props.initial);
  const [values, setValues] = useState<FormValues>(start);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const submit = async () => {
    setError(null);
    setBusy(true);
    try {
      const refused = await props.onSubmit(values);
      if (refused) setError(refused);
      else setValues(start());
    } catch (e) {
      setError(props.failure ? props.failure(e) : errorText(e));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Card size="small" title={props.title} style={{ marginBottom: 12 }} data-testid={props.testId}>
      <Flex gap={12} align="flex-end" wrap>
        <div style={{ flex: 1, minWidth: 320 }}>
          <FormGrid
            fields={props.fields}
            values={values}
            columns={props.columns ?? 4}
            idPrefix={props.idPrefix}
            onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
          />
        </div>
        <Button type="primary" loading={busy} disabled={props.disabled} onClick={() => void submit()}>
          {props.submitLabel}
        </Button>
      </Flex>
      {props.extra}
      {error && <Alert type="error" showIcon role="alert" title={error} style={{ marginTop: 12 }} />}
    </Card>
  );
}
