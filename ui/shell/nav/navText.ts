import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';

/** Texts of the "nav" catalogue; calls give their built-in default. */
export function useNavText() {
  const { t } = useTranslation('nav');
  return useCallback(
    (key: string, defaultValue?: string, values?: Record<string, string | number>) =>
      t(key, { defaultValue, ...values }) as string,
    [t],
  );
}
