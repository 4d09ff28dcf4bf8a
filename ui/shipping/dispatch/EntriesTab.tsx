import { useEffect, useState } from 'react';
import { Button } from 'antd';
import { errorMessage } from '../../shell/api';
import { DocumentLineEditor, sendRequest, toast, useBlocksApi, withLineKey } from '../../shell/blocks';
import { shipRequest } from '../requests';
import { numberOrZero, useDispatchText, type DispatchEntry } from './dispatch';

interface EntryLine extends DispatchEntry {
  key?: string;
}

/** The entries as sent: the whole list as shown, amounts as numbers, further fields unchanged. */
export function entriesBody(lines: readonly EntryLine[]): DispatchEntry[] {
  return lines.map(({ key: _key, ...entry }) => ({ ...entry, amount: numberOrZero(entry.amount) }));
}

export function EntriesTab({
  formId,
  entries,
  changeable,
  onSaved,
}: {
  formId: string;
  entries: DispatchEntry[];
  changeable: boolean;
  onSaved: () => Promise<void>;
}) {
  const text = useDispatchText();
  const api = useBlocksApi();
  const [lines, setLines] = useState<EntryLine[]>([]);
  const [saving, setSaving] = useState(false);
  // A copy to edit, started again whenever the detail reloads.
  useEffect(() => setLines(entries.map((e) => withLineKey<EntryLine>({ ...e }))), [entries]);

  const save = async () => {
    setSaving(true);
    try {
      await sendRequest(
        api,
        shipRequest('dispatchEntriesSave', { id: formId }, { entries: entriesBody(lines) }),
      );
      toast.success(text('saved', '保存成功'));
      await onSaved();
    } catch (e) {
      toast.error(errorMessage(e));
    } finally {
      setSaving(false);
    }
  };

  return (
    <DocumentLineEditor<EntryLine>
      idPrefix="dispatch-entry"
      lineTestId="dispatch-entry"
      columns={[
        { key: 'sellerSku', label: 'SKU', kind: 'text' },
        { key: 'fnsku', label: 'FNSKU', kind: 'text' },
        { key: 'amount', label: text('amount', '数量'), kind: 'text', inputMode: 'numeric', width: 140 },
      ]}
      lines={lines}
      onLinesChange={setLines}
      newLine={() => ({ sellerSku: '', fnsku: '', amount: 0 })}
      addLabel={text('addEntry', '增明细行')}
      emptyText={text('noEntries', '暂无明细')}
      readOnly={!changeable}
      actions={
        changeable && (
          <Button type="primary" loading={saving} onClick={() => void save()}>
            {text('save', '保存')}
          </Button>
        )
      }
    />
  );
}
