import { useEffect, useState } from 'react';
import { Button, Flex, Typography } from 'antd';
import { errorMessage } from '../../shell/api';
import {
  FormGrid,
  formatAmount,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
  type FormValues,
} from '../../shell/blocks';
import { shipRequest } from '../requests';
import { logisticsTotal, numberOrZero, useDispatchText, type DispatchTrans } from './dispatch';

const TEXT_KEYS = ['orderNum', 'companyId', 'channelId', 'transTypeId', 'remark'] as const;
const AMOUNT_KEYS = ['singlePrice', 'transWeight', 'otherFee'] as const;

/** The form's fields from the logistics record (empty, actual weight and "kg" when there is none). */
export function transForm(trans: DispatchTrans | null): FormValues {
  const values: FormValues = { wtype: String(trans?.wtype ?? 0), wunit: trans?.wunit || 'kg' };
  for (const key of [...TEXT_KEYS, ...AMOUNT_KEYS])
    values[key] = trans?.[key] == null ? '' : String(trans[key]);
  return values;
}

/** The record as sent: the weight type as a number, amounts as numbers (left out when empty). */
export function transBody(values: FormValues): Record<string, unknown> {
  const body: Record<string, unknown> = { wtype: numberOrZero(values.wtype), wunit: values.wunit || 'kg' };
  for (const key of TEXT_KEYS) body[key] = String(values[key] ?? '').trim();
  for (const key of AMOUNT_KEYS) {
    const raw = String(values[key] ?? '').trim();
    if (raw !== '' && Number.isFinite(Number(raw))) body[key] = Number(raw);
  }
  return body;
}

export function LogisticsTab({
  formId,
  trans,
  onSaved,
}: {
  formId: string;
  trans: DispatchTrans | null;
  onSaved: () => Promise<void>;
}) {
  const text = useDispatchText();
  const api = useBlocksApi();
  const [values, setValues] = useState<FormValues>(() => transForm(trans));
  const [saving, setSaving] = useState(false);
  useEffect(() => setValues(transForm(trans)), [trans]);
  const fields: FieldSpec[] = [
    { key: 'orderNum', label: text('trans.orderNum', '物流单号') },
    { key: 'companyId', label: text('trans.companyId', '物流商 ID') },
    { key: 'channelId', label: text('trans.channelId', '物流渠道 ID') },
    { key: 'transTypeId', label: text('trans.transTypeId', '运输类型 ID') },
    { key: 'singlePrice', label: text('trans.singlePrice', '单价'), kind: 'number' },
    { key: 'transWeight', label: text('trans.transWeight', '运输重量'), kind: 'number' },
    { key: 'otherFee', label: text('trans.otherFee', '其他费用'), kind: 'number' },
    { key: 'wtype', label: text('trans.wtype', '0=实重 / 1=体积重'), kind: 'number' },
    { key: 'remark', label: text('remark', '备注'), kind: 'textarea', full: true },
  ];
  const total = logisticsTotal(values.singlePrice, values.transWeight, values.otherFee);
  const save = async () => {
    setSaving(true);
    try {
      await sendRequest(api, shipRequest('dispatchTransSave', { id: formId }, transBody(values)));
      toast.success(text('saved', '保存成功'));
      await onSaved();
    } catch (e) {
      toast.error(errorMessage(e));
    } finally {
      setSaving(false);
    }
  };
  return (
    <Flex vertical gap={12} style={{ maxWidth: 720 }}>
      <FormGrid
        fields={fields}
        values={values}
        onChange={(k, v) => setValues((old) => ({ ...old, [k]: v }))}
        idPrefix="dispatch-trans"
      />
      <Typography.Text strong data-testid="dispatch-total">
        {text('trans.total', '总费用')}: {formatAmount(total)}
      </Typography.Text>
      <div>
        <Button type="primary" loading={saving} onClick={() => void save()}>
          {text('save', '保存')}
        </Button>
      </div>
    </Flex>
  );
}
