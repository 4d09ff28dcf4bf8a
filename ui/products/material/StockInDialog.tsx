import { useEffect, useState } from 'react';
import { Modal } from 'antd';
import {
  FormGrid,
  failureParts,
  sendRequest,
  toast,
  useBlocksApi,
  useShared,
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
  const shared = useShared();
  const api = useBlocksApi();
  const [values, setValues] = useState<FormValues>({});
  const [saving, setSaving] = useState(false);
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
  const save = async () => {
    if (!order) return;
    const amount = numberOr(values.amount, Number.NaN);
    if (!(amount > 0)) {
      toast.error(text('assemblyExec.amountInvalid', 'Enter an amount above 0'));
      return;
    }
    const remark = String(values.remark ?? '').trim();
    setSaving(true);
    try {
      await sendRequest(
        api,
        materialRequest('assemblyRecord', { id: order.id }, remark ? { amount, remark } : { amount }),
      );
      toast.success(text('assemblyExec.stockedIn', 'Stocked in'));
      onDone();
    } catch (e) {
      const { status, body } = failureParts(e);
      toast.error(body || status);
    } finally {
      setSaving(false);
    }
  };
  return (
    <Modal
      open={order !== null}
      title={text('assemblyExec.stockIn', 'Stock In')}
      onCancel={onClose}
      onOk={() => void save()}
      okText={shared('actions.confirm')}
      cancelText={shared('actions.cancel')}
      confirmLoading={saving}
      destroyOnHidden
    >
      <FormGrid
        fields={fields}
        values={values}
        columns={1}
        idPrefix="stock-in"
        onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
      />
    </Modal>
  );
}
