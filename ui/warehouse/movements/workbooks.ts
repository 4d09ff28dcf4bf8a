import { downloadFile } from '../../shell/api';
import { withQuery, type BlocksApi, type RequestSpec } from '../../shell/blocks';

/** Fetches a workbook the service builds and saves it as received; a failure status throws. */
export function downloadWorkbook(api: BlocksApi, spec: RequestSpec, fileName: string): Promise<void> {
  return downloadFile(withQuery(spec.path, spec.query), fileName, {
    method: spec.method,
    body: spec.body === undefined ? undefined : JSON.stringify(spec.body),
    request: (path, init) => api.request(path, init as RequestInit),
  });
}
