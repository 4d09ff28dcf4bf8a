import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';

/** Labels of the product kinds; an unknown kind shows its raw value. */
export function useKindLabel() {
  const { t } = useTranslation('vezade-material');
  return useCallback(
    (kind: string): string => {
      switch (kind) {
        case 'single':
          return t('localProduct.kind.single', 'Single');
        case 'assembly':
          return t('localProduct.kind.assembly', 'Assembly');
        case 'semi_finished':
          return t('localProduct.kind.semi_finished', 'Consumable');
        default:
          return kind;
      }
    },
    [t],
  );
}
