import { useTranslation } from 'react-i18next';

/**
 * The words of a failed read: "{prefix}{status}", except that a refused access (403), an ended
 * session (401) or an unavailable service (5xx) says so in a sentence of its own.
 */
export function readErrorText(
  failure: { status: string; body: string },
  prefix: string,
  t: (key: string, fallback: string, vars?: Record<string, string>) => string,
): string {
  const text = `${prefix}${failure.status}`.trim();
  if (/\b403\b/.test(text)) return t('readError.forbidden', '没有权限查看这些数据');
  if (/\b401\b/.test(text)) return t('readError.session', '登录已失效,请重新登录');
  const unavailable = /\b(5\d\d)\b/.exec(text);
  if (unavailable) {
    return t('readError.unavailable', '服务暂时不可用({{status}}),请稍后重试', { status: unavailable[1]! });
  }
  return text;
}

/** `readErrorText` with the shared catalogue, as a list's `loadFailed`. */
export function useReadError(prefix: string) {
  const { t } = useTranslation('vezade-common');
  const say = (key: string, fallback: string, vars?: Record<string, string>) =>
    t(key, { defaultValue: fallback, ...vars });
  return (failure: { status: string; body: string }) => readErrorText(failure, prefix, say);
}
