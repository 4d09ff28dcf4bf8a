import { useRef, useState } from 'react';
import { Button, Input, Tag } from 'antd';
import {
  ListBlock,
  failureParts,
  fillText,
  sendRequest,
  toast,
  useBlocksApi,
  type TableColumn,
} from '../../shell/blocks';
import { materialRequest } from '../material-requests';
import { MONO, orDash, useMaterialText } from './common';

interface PairingRow {
  id: string;
  skuCode?: string;
  sku?: string;
  skuName?: string;
  productName?: string;
  sellerSku?: string | null;
  /** The write name of the seller SKU; older records carry only this one. */
  asin?: string | null;
}

const currentMsku = (r: PairingRow) => r.sellerSku ?? r.asin ?? '';

export type PairingCheck = 'unchanged' | 'empty' | 'send';

/** What a save does: nothing when unchanged, a refusal when empty (it would clear nothing), else send. */
export function pairingCheck(typed: string, current: string | null | undefined): PairingCheck {
  const value = typed.trim();
  if (value === (current ?? '').trim()) return 'unchanged';
  return value === '' ? 'empty' : 'send';
}

export default function SkuPairingPage() {
  const text = useMaterialText();
  const api = useBlocksApi();
  // Typed MSKUs by product id; a row without an entry shows its current seller SKU.
  const [typed, setTypedState] = useState<Record<string, string>>({});
  // Read at save time: the row's button may have been drawn before the last keystroke.
  const typedRef = useRef(typed);
  const setTyped = (change: (old: Record<string, string>) => Record<string, string>) => {
    typedRef.current = change(typedRef.current);
    setTypedState(typedRef.current);
  };
  const [saving, setSaving] = useState<string | null>(null);

  const save = async (row: PairingRow, reload: () => Promise<void>) => {
    const value = typedRef.current[row.id] ?? currentMsku(row);
    const check = pairingCheck(value, currentMsku(row));
    if (check === 'unchanged') {
      toast.info(text('pairing.noChange', 'No change'));
      return;
    }
    if (check === 'empty') {
      toast.error(text('pairing.emptyRefused', 'Enter an MSKU: an empty one cannot be saved'));
      return;
    }
    setSaving(row.id);
    try {
      await sendRequest(api, materialRequest('pairingSave', { id: row.id }, { asin: value.trim() }));
      toast.success(text('pairing.saved', '{{code}} pairing updated', { code: row.skuCode ?? row.sku }));
      setTyped((old) => {
        const { [row.id]: _done, ...rest } = old;
        return rest;
      });
      await reload();
    } catch (e) {
      toast.error(
        fillText(text('common.saveFailed', 'Save failed: {{status}} {{body}}'), failureParts(e)).trim(),
      );
    } finally {
      setSaving(null);
    }
  };

  const columns: TableColumn<PairingRow>[] = [
    {
      key: 'skuCode',
      label: text('pairing.col.sku', 'Local SKU'),
      render: (r) => <span style={MONO}>{r.skuCode ?? r.sku}</span>,
    },
    {
      key: 'skuName',
      label: text('pairing.col.name', 'Product Name'),
      render: (r) => orDash(r.skuName ?? r.productName),
    },
    {
      key: 'paired',
      label: text('pairing.col.status', 'Pairing Status'),
      render: (r) =>
        currentMsku(r) ? (
          <Tag color="green">{text('pairing.paired', 'Paired')}</Tag>
        ) : (
          <Tag color="warning">{text('pairing.unpaired', 'Unpaired')}</Tag>
        ),
    },
    {
      key: 'msku',
      label: text('pairing.col.msku', 'Amazon MSKU / Seller SKU'),
      render: (r) => (
        <Input
          size="small"
          style={{ width: 240 }}
          aria-label={`${text('pairing.col.msku', 'Amazon MSKU / Seller SKU')} ${r.skuCode ?? ''}`}
          placeholder={text('pairing.placeholder', 'Enter MSKU')}
          value={typed[r.id] ?? currentMsku(r)}
          onChange={(e) => setTyped((old) => ({ ...old, [r.id]: e.target.value }))}
        />
      ),
    },
  ];

  return (
    <ListBlock<PairingRow>
      title={text('pairing.title', 'SKU Pairing')}
      name="material-pairing"
      texts={{
        empty: text('pairing.empty', 'No products'),
        loadFailed: text('common.loadFailed', 'load failed: {{status}} {{body}}'),
      }}
      filters={[
        { key: 'search', kind: 'search', placeholder: text('pairing.search', 'Search local SKU / name') },
      ]}
      request={(filters, page) => materialRequest('pairingList', undefined, { ...page, ...filters })}
      paging={{ mode: 'server', pageSize: 20 }}
      columns={columns}
      rowActions={(r, ctx) => (
        <Button
          size="small"
          type="primary"
          loading={saving === r.id}
          onClick={() => void save(r, ctx.reload)}
        >
          {text('pairing.save', 'Save Pairing')}
        </Button>
      )}
    />
  );
}
