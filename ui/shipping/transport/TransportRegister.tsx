import { Alert } from 'antd';
import { CrudPage, type CrudPageConfig, type FormValues } from '../../shell/blocks';
import type { Operation } from '../../shell/api';
import { useShipText } from '../common';
import { gatherPerCompany, type Gathered } from './gather';
import { EDITING, registerBody, registerForm, type RegisterField } from './mapping';

export interface TransportRegisterProps<T> extends Omit<
  CrudPageConfig<T>,
  'fields' | 'toForm' | 'toBody' | 'list'
> {
  fields: RegisterField[];
  /** The list request; with `perCompany` it only names the list (filters go to `read`). */
  list: CrudPageConfig<T>['list'];
  /** The list is gathered company by company through this operation. */
  perCompany?: Operation;
  /** Extra body fields of a save (the company of a new record). */
  extraBody?: (values: FormValues, editing: T | null) => Record<string, unknown>;
}

/**
 * A transport register: the kit's register screen whose dialog reads and writes the record under
 * the fields' read and write names, optionally over a list the service gives per company.
 */
export function TransportRegister<T extends object>(props: TransportRegisterProps<T>) {
  const text = useShipText();
  const { fields, perCompany, extraBody, read, ...rest } = props;
  const gathered = perCompany
    ? {
        load: (api: Parameters<NonNullable<CrudPageConfig<T>['load']>>[0]) =>
          gatherPerCompany<T>(api, perCompany),
        read: (answer: unknown, filters: Record<string, unknown>) => {
          const rows = (answer as Gathered<T>).rows;
          return read ? read(rows, filters) : rows;
        },
        summary: (_rows: readonly T[], answer: unknown) => {
          const failed = (answer as Gathered<T>).failed;
          if (failed.length === 0) return null;
          return (
            <Alert
              type="warning"
              showIcon
              data-testid="company-failures"
              message={text('transport.companiesFailed', 'Could not load the records of: {{names}}', {
                names: failed.map((f) => `${f.company} (${f.status})`).join(', '),
              })}
            />
          );
        },
      }
    : { read };
  return (
    <CrudPage<T>
      {...rest}
      {...gathered}
      fields={fields}
      toForm={(record) => ({ ...registerForm(fields, record), [EDITING]: true })}
      toBody={(values, editing) => ({
        ...registerBody(fields, values, editing !== null),
        ...extraBody?.(values, editing),
      })}
    />
  );
}
