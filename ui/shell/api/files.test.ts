import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, mockFetch, textResponse } from '../../test/fetchMock';
import { ApiError } from './errors';
import { downloadFile, uploadFile } from './files';

let clicked: { href: string; download: string; attached: boolean }[];

beforeEach(() => {
  clicked = [];
  URL.createObjectURL = vi.fn(() => 'blob:fake-1');
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    clicked.push({ href: this.href, download: this.download, attached: document.body.contains(this) });
  });
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('downloadFile', () => {
  it('saves the answer under the page name and releases the object URL', async () => {
    mockFetch(() => new Response('a,b\n', { status: 200 }));
    await downloadFile('/vezade/reports/1/download', '采购报表.xlsx');
    expect(clicked).toEqual([{ href: 'blob:fake-1', download: '采购报表.xlsx', attached: true }]);
    expect(document.querySelector('a[download]')).toBeNull();
    vi.runAllTimers();
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:fake-1');
  });

  it('raises the API error on a failure status and saves nothing', async () => {
    mockFetch(() => textResponse('gone', 404, 'Not Found'));
    const failure = downloadFile('/vezade/reports/1/download', 'r.xlsx');
    await expect(failure).rejects.toBeInstanceOf(ApiError);
    await expect(failure).rejects.toThrow('404 gone');
    expect(clicked).toEqual([]);
    expect(URL.createObjectURL).not.toHaveBeenCalled();
  });
});

describe('uploadFile', () => {
  it('sends the file under "file" with the page fields and no content type', async () => {
    const fetchMock = mockFetch(() => jsonResponse({ avatarUrl: 'https://cdn/x.png' }));
    const file = new Blob(['png'], { type: 'image/png' });
    const answer = await uploadFile('/users/me/avatar', file, {
      fileName: 'avatar.png',
      fields: { kind: 'user' },
    });
    expect(answer).toEqual({ avatarUrl: 'https://cdn/x.png' });
    const sent = fetchMock.calls[0];
    expect(sent.method).toBe('POST');
    expect(sent.headers.has('Content-Type')).toBe(false);
    const form = sent.body as FormData;
    expect((form.get('file') as File).name).toBe('avatar.png');
    expect(form.get('kind')).toBe('user');
  });
});
