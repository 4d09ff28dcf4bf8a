// Binary answers (the QR image, the pick-list PDF) as blobs, failing with the status like any request.
import { RequestFailure, type BlocksApi, type RequestSpec } from '../../shell/blocks';

export async function fetchBlob(api: BlocksApi, call: RequestSpec): Promise<Blob> {
  const res = await api.request(call.path, { method: call.method ?? 'GET' });
  if (!res.ok)
    throw new RequestFailure(res.status, await res.text().catch(() => ''), call.path, res.statusText);
  return res.blob();
}
