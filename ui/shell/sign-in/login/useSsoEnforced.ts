import { useEffect, useState } from 'react';
import { useSessionRuntime } from '../context';
import { ENFORCE_DEBOUNCE_MS, isSsoEnforced } from './sso';

/** Whether the (trimmed) company must use SSO, asked 600 ms after it stops changing. */
export function useSsoEnforced(company: string): boolean {
  const { http, clock } = useSessionRuntime();
  const [answer, setAnswer] = useState<{ company: string; enforced: boolean } | null>(null);

  useEffect(() => {
    if (!company) return;
    const controller = new AbortController();
    const timer = clock.setTimeout(() => {
      void isSsoEnforced(http, company, controller.signal).then((enforced) => {
        if (!controller.signal.aborted) setAnswer({ company, enforced });
      });
    }, ENFORCE_DEBOUNCE_MS);
    return () => {
      clock.clearTimeout(timer);
      controller.abort();
    };
  }, [company, http, clock]);

  return !!company && answer?.company === company && answer.enforced;
}
