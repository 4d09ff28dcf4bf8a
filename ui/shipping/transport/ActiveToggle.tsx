import { useState } from 'react';
import { Button } from 'antd';
import { useTranslation } from 'react-i18next';
import { failureText, useInvalidateList } from '../../shell/api';
import { StatusChip, sendRequest, toast, useBlocksApi } from '../../shell/blocks';

/**
 * The status chip of a register row that switches the record's active flag: PATCH `isActive` with
 * the opposite value, then every list of `listName` reloads.
 */
export function ActiveToggle({
  active,
  path,
  listName,
}: {
  active: unknown;
  path: string;
  listName: string;
}) {
  const { t } = useTranslation('vezade-common');
  const api = useBlocksApi();
  const invalidate = useInvalidateList();
  const [busy, setBusy] = useState(false);
  const on = active === true;
  const toggle = async () => {
    setBusy(true);
    try {
      await sendRequest(api, { method: 'PATCH', path, body: { isActive: !on } });
      toast.success(on ? t('status.disabled', 'Disabled') : t('status.enabled', 'Enabled'));
      await invalidate(listName);
    } catch (e) {
      toast.error(failureText(t('messages.saveFailed', 'Save failed'), e));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Button type="text" size="small" disabled={busy} onClick={() => void toggle()} style={{ padding: 0 }}>
      <StatusChip
        status={on ? 'enabled' : 'disabled'}
        tones={{ enabled: 'success', disabled: 'neutral' }}
        label={(s) => (s === 'enabled' ? t('status.enabled', 'Enabled') : t('status.disabled', 'Disabled'))}
      />
    </Button>
  );
}
