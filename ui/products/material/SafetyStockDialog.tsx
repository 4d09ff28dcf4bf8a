import { useEffect, useState } from 'react';
import { Alert } from 'antd';
import {
  FormGrid,
  SaveDialog,
  sendRequest,
  useBlocksApi,
  useShared,
  type FieldSpec,
  type FormValues,
} from '../../shell/blocks';
import { materialRequest } from '../material-requests';
import { numberOr, useMaterialText } from './common';

const START: FormValues = { minQty: '0', maxQty: '', reorderQty: '' };
const filledNumber = (v: unknown) => (v == null || v === '' ? '' : String(v));

/** The enterprise's one safety stock, opened from any consumable. */
export function SafetyStockDialog({
  consumable,
  onClose,
}: {
  consumable: { id: string; consumableName: string } | null;
  onClose: () => void;
}) {
  const text = useMaterialText();
  const shared = useShared();
  const api = useBlocksApi();
  const [values, setValues] = useState<FormValues>(START);

  useEffect(() => {
    if (!consumable) return;
    setValues(START);
    let live = true;
    // A failed read leaves the defaults.
    sendRequest(api, materialRequest('safetyShow'))
      .then((answer) => {
        if (!live || !answer || typeof answer !== 'object') return;
        const a = answer as Record<string, unknown>;
        setValues({
          minQty: a.minQty == null ? '0' : String(a.minQty),
          maxQty: filledNumber(a.maxQty),
          reorderQty: filledNumber(a.reorderQty),
        });
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [api, consumable]);

  const fields: FieldSpec[] = [
    { key: 'minQty', label: text('consumable.safety.min', 'Minimum Stock'), kind: 'number' },
    { key: 'maxQty', label: text('consumable.safety.max', 'Maximum Stock'), kind: 'number' },
    {
      key: 'reorderQty',
      label: text('consumable.safety.reorder', 'Suggested Reorder Quantity'),
      kind: 'number',
    },
  ];

  const save = () => {
    const body: Record<string, unknown> = {
      consumableId: consumable?.id,
      minQty: numberOr(values.minQty, 0),
    };
    for (const key of ['maxQty', 'reorderQty'] as const) {
      const n = numberOr(values[key], Number.NaN);
      if (Number.isFinite(n)) body[key] = n;
    }
    return sendRequest(api, materialRequest('safetySave', undefined, body));
  };

  return (
    <SaveDialog
      open={consumable !== null}
      title={text('consumable.safety.title', 'Set Safety Stock — {{name}}', {
        name: consumable?.consumableName,
      })}
      onSave={save}
      onClose={onClose}
      saved={text('consumable.safety.saved', 'Safety stock set')}
      failed={text('common.saveFailedPrefix', 'Save failed')}
      okText={shared('actions.save')}
    >
      <Alert
        type="warning"
        showIcon
        style={{ marginBottom: 12 }}
        title={text('consumable.safety.globalHint', '注意:此为企业全局配置,所有辅料共用同一组阈值')}
      />
      <FormGrid
        fields={fields}
        values={values}
        columns={1}
        idPrefix="safety"
        onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
      />
    </SaveDialog>
  );
}
