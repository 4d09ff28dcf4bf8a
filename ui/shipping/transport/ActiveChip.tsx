import { useTranslation } from 'react-i18next';
import { StatusChip } from '../../shell/blocks';

/** "Enabled" in green or "Disabled" in grey (a status that is not switched from the list). */
export function ActiveChip({ active }: { active: unknown }) {
  const { t } = useTranslation('vezade-common');
  return (
    <StatusChip
      status={active === false ? 'disabled' : 'enabled'}
      tones={{ enabled: 'success', disabled: 'neutral' }}
      label={(s) => (s === 'enabled' ? t('status.enabled', 'Enabled') : t('status.disabled', 'Disabled'))}
    />
  );
}
