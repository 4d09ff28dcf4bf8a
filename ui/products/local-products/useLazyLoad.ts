import { useCallback, useRef, useState } from 'react';
import { toast } from '../../shell/blocks';
import { errorMessage } from '../../shell/api';

export interface LazyState<T> {
  data: T | undefined;
  loading: boolean;
  failed: boolean;
  /** Starts the load the first time; later calls do nothing. */
  open: () => void;
}

/** Data a pop-over loads the first time it opens and keeps while its row is shown. */
export function useLazyLoad<T>(load: () => Promise<T>): LazyState<T> {
  const started = useRef(false);
  const [data, setData] = useState<T>();
  const [loading, setLoading] = useState(false);
  const [failed, setFailed] = useState(false);
  const loadRef = useRef(load);
  loadRef.current = load;
  const open = useCallback(() => {
    if (started.current) return;
    started.current = true;
    setLoading(true);
    loadRef
      .current()
      .then(setData, (error: unknown) => {
        setFailed(true);
        toast.error(errorMessage(error));
      })
      .finally(() => setLoading(false));
  }, []);
  return { data, loading, failed, open };
}
