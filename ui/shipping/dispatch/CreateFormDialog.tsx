import {
  FormDialog,
  WarehousePicker,
  sendRequest,
  toast,
  useBlocksApi,
  type FieldSpec,
} from '../../shell/blocks';
import { errorMessage } from '../../shell/api';
import { shipRequest } from '../requests';
import { useDispatchText } from './dispatch';

const warehouse = (key: string, label: string): FieldSpec => ({
  key,
  label,
  kind: 'custom',
  required: true,
  render: ({ value, onChange, id }) => (
    <WarehousePicker
      id={id}
      label={false}
      value={(value as string) || null}
      onChange={(id) => onChange(id ?? '')}
    />
  ),
});

/** "新建海外仓调拨单": a new form with no entries; its detail opens when the answer names it. */
export function CreateFormDialog({
  open,
  onClose,
  onCreated,
}: {
  open: boolean;
  onClose: () => void;
  onCreated: (id: string | undefined) => void;
}) {
  const text = useDispatchText();
  const api = useBlocksApi();
  const fields: FieldSpec[] = [
    { key: 'formNo', label: text('form.formNo', '单号(留空自动生成)'), full: true },
    warehouse('fromWarehouseId', text('fromWarehouse', '出库仓')),
    warehouse('toWarehouseId', text('form.toWarehouse', '目标仓(海外)')),
    { key: 'country', label: text('form.country', '国家(US/JP/UK 等)') },
    { key: 'remark', label: text('remark', '备注') },
  ];
  return (
    <FormDialog
      open={open}
      title={text('createTitle', '新建海外仓调拨单')}
      fields={fields}
      idPrefix="dispatch-create"
      submitText={text('create', '创建')}
      cancelText={text('cancel', '取消')}
      validate={(v) =>
        v.fromWarehouseId && v.toWarehouseId ? null : text('needWarehouses', '请选择出库仓与目标仓')
      }
      onSubmit={async (v) => {
        const body: Record<string, unknown> = { entries: [] };
        for (const key of ['formNo', 'fromWarehouseId', 'toWarehouseId', 'country', 'remark']) {
          const value = String(v[key] ?? '').trim();
          if (value) body[key] = value;
        }
        try {
          const answer = (await sendRequest(api, shipRequest('dispatchCreate', undefined, body))) as {
            form?: { id?: string };
            id?: string;
          } | null;
          toast.success(text('created', '创建成功'));
          onCreated(answer?.form?.id);
        } catch (e) {
          toast.error(errorMessage(e));
          throw e;
        }
      }}
      onClose={onClose}
    />
  );
}
