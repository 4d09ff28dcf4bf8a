import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CrudPage, type CrudPageConfig } from './CrudPage';
import { currentToasts } from './toast';
import { fakeApi, renderBlocks, type Responder } from './testing';

interface WarehouseType {
  id: string;
  typeCode: string;
  typeName: string;
  sortOrder?: number;
}

const types: WarehouseType[] = [
  { id: 't1', typeCode: 'LOC', typeName: 'Local', sortOrder: 1 },
  { id: 't2', typeCode: 'FBA', typeName: 'Amazon' },
];

// The warehouse types screen, as a page would declare it.
const config: CrudPageConfig<WarehouseType> = {
  title: 'Warehouse Types',
  texts: {
    create: 'New Type',
    editTitle: 'Edit Type',
    created: 'Created successfully',
    updated: 'Updated successfully',
    deleted: 'Deleted',
    deleteFailed: 'Delete failed',
    saveFailed: 'Save failed: {{status}} {{body}}',
  },
  list: { method: 'GET', path: '/vezade/warehouse/types/list' },
  collection: '/vezade/warehouse/types',
  filters: [{ key: 'search', kind: 'search', placeholder: 'Search' }],
  columns: [
    { key: 'typeCode', label: 'Code' },
    { key: 'typeName', label: 'Name' },
    { key: 'sortOrder', label: 'Sort Order' },
  ],
  fields: [
    { key: 'typeCode', label: 'Type Code', required: true, lockedOnEdit: true },
    { key: 'typeName', label: 'Type Name', required: true },
    { key: 'description', label: 'Description' },
    { key: 'sortOrder', label: 'Sort Order', kind: 'number', default: '0' },
  ],
  validate: (v) => (!v.typeCode || !v.typeName ? 'Code and name are required' : null),
  deleteConfirm: (r) => ({ title: '删除仓库类型?', message: `Confirm delete type ${r.typeName}?` }),
};

function toastTexts() {
  return currentToasts().map((t) => t.text);
}

describe('register screen', () => {
  it('keeps the last good rows under the red bar when a reload fails', async () => {
    let failing = false;
    const api = fakeApi((c) =>
      c.path === '/vezade/warehouse/types/list'
        ? failing
          ? { status: 503, body: '' }
          : { body: { data: types } }
        : undefined,
    );
    renderBlocks(<CrudPage {...config} />, api);
    await screen.findByText('Amazon');
    failing = true;
    fireEvent.click(screen.getByRole('button', { name: /刷\s*新/ }));
    expect(await screen.findByText('加载失败: 503')).toBeTruthy();
    expect(screen.getByText('Amazon')).toBeTruthy();
  });

  it('shows a failed first load with a retry, never the empty text, and recovers on retry', async () => {
    let failing = true;
    const api = fakeApi((c) =>
      c.path === '/vezade/warehouse/types/list'
        ? failing
          ? { status: 500, body: { message: '服务繁忙' } }
          : { body: types }
        : undefined,
    );
    renderBlocks(<CrudPage {...config} texts={{ ...config.texts, empty: 'No types' }} />, api);
    const bar = await screen.findByRole('alert');
    expect(bar.textContent).toContain('加载失败: 500 服务繁忙');
    expect(screen.queryByText('No types')).toBeNull();
    expect(screen.getByRole('heading', { name: 'Warehouse Types' })).toBeTruthy();
    failing = false;
    fireEvent.click(within(bar).getByRole('button', { name: /重\s*试/ }));
    await screen.findByText('Amazon');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('applies a search on Enter and sends it with the list request', async () => {
    const api = fakeApi((c) =>
      c.path.startsWith('/vezade/warehouse/types/list') ? { body: types } : undefined,
    );
    renderBlocks(
      <CrudPage
        {...config}
        list={(f) => ({ method: 'POST', path: '/vezade/warehouse/types/list', body: f })}
      />,
      api,
    );
    await screen.findByText('Amazon');
    const box = screen.getByPlaceholderText('Search');
    fireEvent.change(box, { target: { value: '  loc ' } });
    expect(api.calls).toHaveLength(1);
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() => expect(api.calls.at(-1)?.body).toEqual({ search: 'loc' }));
  });

  it('keeps the dialog and its input when the save fails, then updates with PATCH', async () => {
    let answer: ReturnType<Responder> = { status: 400, body: 'name taken' };
    const api = fakeApi((c) => {
      if (c.path === '/vezade/warehouse/types/list') return { body: types };
      if (c.path === '/vezade/warehouse/types/t1' && c.method === 'PATCH') return answer;
      return undefined;
    });
    renderBlocks(<CrudPage {...config} />, api);
    await screen.findByText('Local');
    fireEvent.click(screen.getAllByRole('button', { name: '编辑' })[0]);
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('Edit Type')).toBeTruthy();
    expect((within(dialog).getByLabelText('Type Code *') as HTMLInputElement).disabled).toBe(true);
    const name = within(dialog).getByLabelText('Type Name *');
    fireEvent.change(name, { target: { value: '  Local DC ' } });
    fireEvent.change(within(dialog).getByLabelText('Sort Order'), { target: { value: '' } });

    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: /保\s*存/ })));
    await waitFor(() => expect(toastTexts()).toContain('Save failed: 400 name taken'));
    expect(screen.getByRole('dialog')).toBe(dialog);
    expect((name as HTMLInputElement).value).toBe('  Local DC ');

    answer = { status: 204 };
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: /保\s*存/ })));
    await waitFor(() => expect(toastTexts()).toContain('Updated successfully'));
    // Texts trimmed; the emptied optional fields are sent as null, so the edit clears them.
    expect(api.calls.find((c) => c.method === 'PATCH' && !!c.body)?.body).toEqual({
      typeCode: 'LOC',
      typeName: 'Local DC',
      description: null,
      sortOrder: null,
    });
    // Closed and reloaded.
    await waitFor(() => expect(api.calls.filter((c) => c.path.endsWith('/list'))).toHaveLength(2));
  });

  it('stops a new record without the required fields before any request', async () => {
    const api = fakeApi((c) =>
      c.path === '/vezade/warehouse/types/list' ? { body: [] } : { status: 201, body: {} },
    );
    renderBlocks(<CrudPage {...config} />, api);
    await waitFor(() => expect(api.calls).toHaveLength(1));
    fireEvent.click(screen.getByRole('button', { name: /New Type/ }));
    const dialog = await screen.findByRole('dialog');
    fireEvent.change(within(dialog).getByLabelText('Type Code *'), { target: { value: 'X' } });
    fireEvent.click(within(dialog).getByRole('button', { name: /创\s*建/ }));
    expect(toastTexts()).toContain('Type Name 必填');
    expect(api.calls).toHaveLength(1);

    fireEvent.change(within(dialog).getByLabelText('Type Name *'), { target: { value: 'Transit' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: /创\s*建/ })));
    await waitFor(() => expect(toastTexts()).toContain('Created successfully'));
    expect(api.calls[1]).toEqual({
      method: 'POST',
      path: '/vezade/warehouse/types',
      body: { typeCode: 'X', typeName: 'Transit', sortOrder: 0 },
    });
  });

  it('hands the answer of a create, not of a failed one, to onCreated', async () => {
    let fail = true;
    const api = fakeApi((c) =>
      c.path === '/vezade/warehouse/types/list'
        ? { body: [] }
        : fail
          ? { status: 500, body: 'busy' }
          : { status: 201, body: { id: 't9' } },
    );
    const created: unknown[] = [];
    renderBlocks(<CrudPage {...config} onCreated={(a) => created.push(a)} />, api);
    await waitFor(() => expect(api.calls).toHaveLength(1));
    fireEvent.click(screen.getByRole('button', { name: /New Type/ }));
    const dialog = await screen.findByRole('dialog');
    fireEvent.change(within(dialog).getByLabelText('Type Code *'), { target: { value: 'X' } });
    fireEvent.change(within(dialog).getByLabelText('Type Name *'), { target: { value: 'Transit' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: /创\s*建/ })));
    await waitFor(() => expect(toastTexts()).toContain('Save failed: 500 busy'));
    expect(created).toEqual([]);
    fail = false;
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: /创\s*建/ })));
    await waitFor(() => expect(created).toEqual([{ id: 't9' }]));
  });

  it('deletes only after the danger confirmation', async () => {
    const api = fakeApi((c) => {
      if (c.path === '/vezade/warehouse/types/list') return { body: types };
      if (c.method === 'DELETE') return { status: 500, body: 'in use' };
      return undefined;
    });
    renderBlocks(<CrudPage {...config} />, api);
    await screen.findByText('Amazon');
    fireEvent.click(screen.getAllByRole('button', { name: '删除' })[1]);
    const question = await screen.findByRole('dialog');
    expect(within(question).getByText('Confirm delete type Amazon?')).toBeTruthy();
    expect(api.calls.some((c) => c.method === 'DELETE')).toBe(false);
    await act(async () => fireEvent.click(within(question).getByRole('button', { name: /删\s*除/ })));
    await waitFor(() => expect(toastTexts()).toContain('Delete failed: 500 in use'));
    expect(api.calls.find((c) => c.method === 'DELETE')?.path).toBe('/vezade/warehouse/types/t2');
  });

  it('lets one filter reset another at once and takes up a typed search on Refresh', async () => {
    const api = fakeApi((c) => (c.path === '/stock/list' ? { body: [] } : undefined));
    renderBlocks(
      <CrudPage<{ id: string }>
        title="Stock"
        list={(f) => ({ method: 'POST', path: '/stock/list', body: f })}
        collection=""
        canCreate={false}
        canEdit={false}
        filters={[
          {
            key: 'area',
            kind: 'custom',
            render: (value, _onChange, { set }) => (
              <button type="button" onClick={() => set({ area: value === 'A' ? 'B' : 'A', slot: '' })}>
                area {String(value ?? '')}
              </button>
            ),
          },
          {
            key: 'slot',
            kind: 'custom',
            render: (value, onChange, { values }) => (
              <button type="button" onClick={() => onChange(`${String(values.area)}-1`)}>
                slot {String(value ?? '')}
              </button>
            ),
          },
          { key: 'search', kind: 'search', placeholder: 'Search' },
        ]}
        columns={[{ key: 'id', label: 'Id' }]}
        fields={[]}
      />,
      api,
    );
    await waitFor(() => expect(api.calls).toHaveLength(1));
    expect(screen.queryByRole('button', { name: /新\s*建/ })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: /^area/ }));
    fireEvent.click(screen.getByRole('button', { name: /^slot/ }));
    await waitFor(() => expect(api.calls.at(-1)?.body).toEqual({ area: 'A', slot: 'A-1' }));
    fireEvent.click(screen.getByRole('button', { name: /^area/ }));
    await waitFor(() => expect(api.calls.at(-1)?.body).toEqual({ area: 'B' }));

    const calls = api.calls.length;
    fireEvent.change(screen.getByPlaceholderText('Search'), { target: { value: ' cable ' } });
    expect(api.calls).toHaveLength(calls);
    // Another filter's change leaves the typed text a draft.
    fireEvent.click(screen.getByRole('button', { name: /^area/ }));
    await waitFor(() => expect(api.calls.at(-1)?.body).toEqual({ area: 'A' }));
    fireEvent.click(screen.getByRole('button', { name: /刷\s*新/ }));
    await waitFor(() => expect(api.calls.at(-1)?.body).toEqual({ area: 'A', search: 'cable' }));
    // A cleared search is cleared from the request at once.
    fireEvent.change(screen.getByPlaceholderText('Search'), { target: { value: '' } });
    await waitFor(() => expect(api.calls.at(-1)?.body).toEqual({ area: 'A' }));
  });
});
