// The tiered price of one purchase line: kept with the line and saved with it.
import { useState } from 'react';
import { Modal } from 'antd';
import { DocumentLineEditor, withLineKey, type LineColumn } from '../../shell/blocks';
import type { MaterialText } from '../material/common';
import type { PurchaseLine, Tier } from './model';

const startTiers = (line: PurchaseLine): Tier[] =>
  (line.tiers.length > 0 ? line.tiers : [{ minQty: '0', maxQty: '', unitPrice: line.unitPrice }]).map((t) =>
    withLineKey({ ...t }),
  );

export function TierDialog({
  text,
  line,
  onClose,
  onConfirm,
}: {
  text: MaterialText;
  line: PurchaseLine;
  onClose: () => void;
  onConfirm: (patch: Partial<PurchaseLine>) => void;
}) {
  const [tiers, setTiers] = useState<Tier[]>(() => startTiers(line));
  const columns: LineColumn<Tier>[] = [
    { key: 'minQty', label: text('editor.tier.minQty', 'Min Qty'), kind: 'number', inputMode: 'numeric' },
    {
      key: 'maxQty',
      label: text('editor.tier.maxQty', 'Max Qty'),
      kind: 'number',
      inputMode: 'numeric',
      placeholder: text('editor.tier.none', 'None'),
    },
    {
      key: 'unitPrice',
      label: text('editor.tier.unitPrice', 'Unit Price'),
      kind: 'number',
      inputMode: 'decimal',
    },
  ];
  return (
    <Modal
      open
      title={text('editor.tiers', 'Tiered Price')}
      okText={text('editor.confirm', 'Confirm')}
      cancelText={text('editor.cancel', 'Cancel')}
      onCancel={onClose}
      onOk={() =>
        onConfirm({
          tiers,
          ...(tiers.length > 0 ? { unitPrice: tiers[0].unitPrice } : {}),
        })
      }
      width={640}
    >
      <DocumentLineEditor<Tier>
        idPrefix="tier"
        tableLabel={text('editor.tiers', 'Tiered Price')}
        columns={columns}
        lines={tiers}
        onLinesChange={setTiers}
        newLine={() => ({ minQty: '0', maxQty: '', unitPrice: '0' })}
        addLabel={text('editor.tier.add', 'Add Tier')}
        emptyText={text('editor.tier.empty', 'No tiers')}
        removeLabel={text('editor.remove', 'Remove')}
        lineTestId="tier-line"
      />
    </Modal>
  );
}
