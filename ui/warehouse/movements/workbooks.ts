import { downloadFile } from '../../shell/api';
import { withQuery, type BlocksApi, type RequestSpec } from '../../shell/blocks';

/** Fetches a workbook the service builds and saves it as received; a failure status throws. */
export function downloadWorkbook(api: BlocksApi, request: RequestSpec, fileName: string): Promise<void> {
  return downloadFile(withQuery(request.path, request.query), fileName, {
    method: request.method,
    body: request.body === undefined ? undefined : JSON.stringify(request.body),
    request: (path, init) => api.request(path, init as RequestInit),
  });
}
