import { apiErrorFromResponse } from './errors';
import { apiClient, apiRequest, type ApiClient, type ApiRequestOptions, type RawApiRequest } from './request';

/** Saves a blob under the given name through a temporary object URL and link, then releases both. */
export function saveBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // Released after the click has been handled so the download has its data.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}

export interface DownloadOptions extends ApiRequestOptions {
  request?: RawApiRequest;
}

/** Fetches a file from the service and saves it; a failure status raises an `ApiError`. */
export async function downloadFile(
  path: string,
  fileName: string,
  options: DownloadOptions = {},
): Promise<void> {
  const { request = apiRequest, ...init } = options;
  const response = await request(path, init);
  if (!response.ok) throw await apiErrorFromResponse(path, response);
  saveBlob(await response.blob(), fileName);
}

/** A multipart form with the file under `file` plus the page's own fields. */
export function buildUploadForm(
  file: Blob,
  fields: Record<string, string | Blob> = {},
  fileName?: string,
): FormData {
  const form = new FormData();
  if (fileName !== undefined) form.append('file', file, fileName);
  else form.append('file', file);
  for (const [key, value] of Object.entries(fields)) form.append(key, value);
  return form;
}

export interface UploadOptions extends Omit<ApiRequestOptions, 'body'> {
  fields?: Record<string, string | Blob>;
  fileName?: string;
  client?: ApiClient;
}

/** Sends a file as multipart (no content type from us, so the boundary is added) and answers the JSON. */
export function uploadFile<T = unknown>(path: string, file: Blob, options: UploadOptions = {}): Promise<T> {
  const { fields, fileName, client = apiClient, method = 'POST', ...init } = options;
  return client<T>(path, { ...init, method, body: buildUploadForm(file, fields, fileName) });
}
