import { useState } from 'react';
import { Button, Card, Flex, Input, Tag, Typography } from 'antd';
import { DeleteOutlined, PlusOutlined } from '@ant-design/icons';
import { errorMessage } from '../../shell/api';
import { FormDialog, confirm, sendRequest, toast, useBlocksApi, type FieldSpec } from '../../shell/blocks';
import { shipRequest } from '../requests';
import { nextBoxNumber, numberOrZero, useDispatchText, type DispatchBox } from './dispatch';

/** The new box as sent: the typed number (the next free one when empty or 0), measures when given. */
export function boxBody(values: Record<string, unknown>, boxes: readonly DispatchBox[]) {
  const typed = Math.trunc(numberOrZero(values.boxNum));
  const body: Record<string, unknown> = {
    boxNum: typed > 0 ? typed : nextBoxNumber(boxes),
    unit: 'cm',
    wunit: 'kg',
    cases: [],
  };
  for (const key of ['length', 'width', 'height', 'weight']) {
    const raw = String(values[key] ?? '').trim();
    if (raw !== '' && Number.isFinite(Number(raw))) body[key] = Number(raw);
  }
  return body;
}

function CaseRow({
  formId,
  box,
  onAdded,
}: {
  formId: string;
  box: DispatchBox;
  onAdded: () => Promise<void>;
}) {
  const text = useDispatchText();
  const api = useBlocksApi();
  const [sku, setSku] = useState('');
  const [quantity, setQuantity] = useState('');
  const add = async () => {
    if (!sku.trim() || !quantity.trim()) return;
    try {
      await sendRequest(
        api,
        shipRequest(
          'dispatchCaseCreate',
          { id: formId, boxId: box.id },
          { sku: sku.trim(), quantity: Number(quantity) },
        ),
      );
      toast.success(text('saved', '保存成功'));
      setSku('');
      setQuantity('');
      await onAdded();
    } catch (e) {
      toast.error(errorMessage(e));
    }
  };
  return (
    <Flex gap={8} style={{ marginTop: 8 }}>
      <Input
        size="small"
        aria-label="SKU"
        placeholder="SKU"
        value={sku}
        onChange={(e) => setSku(e.target.value)}
        style={{ width: 200 }}
      />
      <Input
        size="small"
        type="number"
        aria-label={text('amount', '数量')}
        placeholder={text('amount', '数量')}
        value={quantity}
        onChange={(e) => setQuantity(e.target.value)}
        style={{ width: 100 }}
      />
      <Button size="small" onClick={() => void add()}>
        {text('addSku', '加 SKU')}
      </Button>
    </Flex>
  );
}

export function BoxesTab({
  formId,
  boxes,
  changeable,
  onChanged,
}: {
  formId: string;
  boxes: DispatchBox[];
  changeable: boolean;
  onChanged: () => Promise<void>;
}) {
  const text = useDispatchText();
  const api = useBlocksApi();
  const [creating, setCreating] = useState(false);
  const fields: FieldSpec[] = [
    { key: 'boxNum', label: text('boxNo', '箱号'), kind: 'number' },
    { key: 'length', label: 'L', kind: 'number' },
    { key: 'width', label: 'W', kind: 'number' },
    { key: 'height', label: 'H', kind: 'number' },
    { key: 'weight', label: text('weight', '重量'), kind: 'number' },
  ];
  const run = async (request: () => Promise<unknown>, done?: string) => {
    try {
      await request();
      if (done) toast.success(done);
      await onChanged();
    } catch (e) {
      toast.error(errorMessage(e));
    }
  };
  const removeBox = async (box: DispatchBox) => {
    const ok = await confirm({
      kind: 'danger',
      title: text('deleteBoxTitle', '删除箱?'),
      message: text('deleteBoxMessage', '确定删除该箱?'),
      confirmText: text('delete', 'Delete'),
    });
    if (ok)
      await run(
        () => sendRequest(api, shipRequest('dispatchBoxDelete', { id: formId, boxId: box.id })),
        text('deleted', '删除成功'),
      );
  };
  return (
    <Flex vertical gap={12}>
      {changeable && (
        <div>
          <Button icon={<PlusOutlined />} onClick={() => setCreating(true)}>
            {text('addBox', '添加新箱')}
          </Button>
        </div>
      )}
      {boxes.length === 0 && (
        <Typography.Text type="secondary">{text('noBoxes', '暂无装箱信息')}</Typography.Text>
      )}
      {boxes.map((box) => (
        <Card key={box.id} size="small" data-testid="dispatch-box">
          <Flex gap={16} align="center" wrap>
            <Typography.Text strong>#{box.boxNum}</Typography.Text>
            <span>{`${box.length ?? '-'}×${box.width ?? '-'}×${box.height ?? '-'} ${box.unit ?? ''}`}</span>
            <span>{`${box.weight ?? '-'} ${box.wunit ?? ''}`}</span>
            <span>{`cases: ${box.cases?.length ?? 0}`}</span>
            {changeable && (
              <Button
                danger
                size="small"
                icon={<DeleteOutlined />}
                aria-label={text('deleteBoxTitle', '删除箱?')}
                onClick={() => void removeBox(box)}
              />
            )}
          </Flex>
          <Flex gap={8} wrap style={{ marginTop: 8 }}>
            {(box.cases ?? []).map((c) => (
              <Tag
                key={c.id}
                closable={changeable}
                onClose={(e) => {
                  e.preventDefault();
                  void run(() =>
                    sendRequest(api, shipRequest('dispatchCaseDelete', { id: formId, caseId: c.id })),
                  );
                }}
              >{`${c.sku} × ${c.quantity}`}</Tag>
            ))}
          </Flex>
          {changeable && <CaseRow formId={formId} box={box} onAdded={onChanged} />}
        </Card>
      ))}
      <FormDialog
        open={creating}
        title={text('newBox', '新增装箱')}
        fields={fields}
        idPrefix="dispatch-box"
        initial={{ boxNum: String(nextBoxNumber(boxes)) }}
        submitText={text('create', '创建')}
        cancelText={text('cancel', '取消')}
        onSubmit={async (values) => {
          try {
            await sendRequest(api, shipRequest('dispatchBoxCreate', { id: formId }, boxBody(values, boxes)));
          } catch (e) {
            toast.error(errorMessage(e));
            throw e;
          }
          toast.success(text('created', '创建成功'));
          setCreating(false);
          await onChanged();
        }}
        onClose={() => setCreating(false)}
        columns={5}
      />
    </Flex>
  );
}
