// Binary answers (the QR image, the pick-list PDF) as blobs, failing with the status like any request.
import { RequestFailure, type BlocksApi, type RequestSpec } from '../../shell/blocks';

export async function fetchBlob(api: BlocksApi, spec: RequestSpec): Promise<Blob> {
  const res = await api.request(spec.path, { method: spec.method ?? 'GET' });
  if (!res.ok)
    throw new RequestFailure(res.status, await res.text().catch(() => ''), spec.path, res.statusText);
  return res.blob();
}
