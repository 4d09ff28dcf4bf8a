import { useEffect, useState } from 'react';
import {
  FormGrid,
  SaveDialog,
  sendRequest,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
} from '../../shell/blocks';
import { materialRequest } from '../material-requests';
import { numberOr, useMaterialText } from './common';
import type { AssemblyOrder } from './assemblyActions';

/** Stocks in part or all of what an assembly order still has to make. */
export function StockInDialog({
  order,
  onClose,
  onDone,
}: {
  order: AssemblyOrder | null;
  onClose: () => void;
  onDone: () => void;
}) {
  const text = useMaterialText();
  const api = useBlocksApi();
  const [values, setValues] = useState<FormValues>({});
  useEffect(() => {
    if (order) setValues({ amount: String(Math.max(0, order.amount - order.amountHandle)), remark: '' });
  }, [order]);

  const fields: FieldSpec[] = [
    {
      key: 'amount',
      label: text('assemblyExec.stockInAmount', 'Stock-in Amount'),
      kind: 'number',
      required: true,
    },
    { key: 'remark', label: text('assemblyExec.remark', 'Remark'), kind: 'textarea' },
  ];
  const amount = numberOr(values.amount, Number.NaN);
  const save = () => {
    const remark = String(values.remark ?? '').trim();
    return sendRequest(
      api,
      materialRequest('assemblyRecord', { id: order?.id ?? '' }, remark ? { amount, remark } : { amount }),
    );
  };
  return (
    <SaveDialog
      open={order !== null}
      title={text('assemblyExec.stockIn', 'Stock In')}
      check={() => (amount > 0 ? null : text('assemblyExec.amountInvalid', 'Enter an amount above 0'))}
      onSave={save}
      onSaved={onDone}
      onClose={onClose}
      saved={text('assemblyExec.stockedIn', 'Stocked in')}
      failed={text('assemblyExec.stockInFailed', 'Stock-in failed')}
    >
      <FormGrid
        fields={fields}
        values={values}
        columns={1}
        idPrefix="stock-in"
        onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
      />
    </SaveDialog>
  );
}
