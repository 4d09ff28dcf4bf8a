import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ResourceListPage, clampPage, searchRows, type ResourceListConfig } from './ResourceListPage';
import { sortRows } from './DataTable';
import { currentToasts } from './toast';
import { renderBlocks } from './testing';
import { createTestI18n } from '../../test/i18n';

interface Row {
  id: string;
  code: string;
  name: string;
  qty?: number;
}

const sample: Row[] = [
  { id: '1', code: 'B', name: 'Bolt', qty: 5 },
  { id: '2', code: 'A', name: 'anchor', qty: 2 },
  { id: '3', code: 'C', name: 'Clamp' },
];

function page(over: Partial<ResourceListConfig<Row>> = {}) {
  const config: ResourceListConfig<Row> = {
    title: 'Parts',
    queryKey: ['parts'],
    list: async () => sample,
    columns: [
      { key: 'code', label: 'Code' },
      { key: 'name', label: 'Name' },
      { key: 'qty', label: 'Qty' },
    ],
    ...over,
  };
  return <ResourceListPage<Row> {...config} />;
}

const headers = () => [...document.querySelectorAll('.ant-table-thead th')].map((th) => th.textContent);

describe('column preferences', () => {
  it('keep a hidden column hidden after the page is opened again', async () => {
    const first = renderBlocks(page({ columnPrefs: true }));
    await screen.findByText('Bolt');
    fireEvent.click(screen.getByRole('button', { name: /列/ }));
    fireEvent.click(await screen.findByRole('checkbox', { name: 'Name' }));
    await waitFor(() => expect(headers()).toEqual(['Code', 'Qty']));
    expect(localStorage.getItem('velmor:colprefs:parts')).toBe('["name"]');
    first.unmount();

    renderBlocks(page({ columnPrefs: true }));
    await screen.findByText('5');
    expect(headers()).toEqual(['Code', 'Qty']);
  });

  it.each(['{not json', '{"name":true}', '[1,2]'])(
    'show every column for the stored value %s',
    async (stored) => {
      localStorage.setItem('velmor:colprefs:parts', stored);
      renderBlocks(page({ columnPrefs: true }));
      await screen.findByText('Bolt');
      expect(headers()).toEqual(['Code', 'Name', 'Qty']);
    },
  );
});

describe('editable cells', () => {
  it('save on Enter only when the text changed, and cancel on Escape', async () => {
    const onSave = vi.fn(async () => {});
    const list = vi.fn(async () => sample);
    renderBlocks(page({ list, columns: [{ key: 'name', label: 'Name', editable: { onSave } }] }));
    fireEvent.click(await screen.findByText('Bolt'));
    const input = screen.getByDisplayValue('Bolt');
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.blur(input);
    expect(screen.queryByDisplayValue('Bolt')).toBeNull();
    expect(onSave).not.toHaveBeenCalled();

    fireEvent.click(screen.getByText('Bolt'));
    fireEvent.change(screen.getByDisplayValue('Bolt'), { target: { value: 'Bolt M6' } });
    fireEvent.keyDown(screen.getByDisplayValue('Bolt M6'), { key: 'Escape' });
    expect(onSave).not.toHaveBeenCalled();

    fireEvent.click(screen.getByText('Bolt'));
    fireEvent.change(screen.getByDisplayValue('Bolt'), { target: { value: 'Bolt M6' } });
    fireEvent.keyDown(screen.getByDisplayValue('Bolt M6'), { key: 'Enter' });
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    expect(onSave).toHaveBeenCalledWith(sample[0], 'Bolt M6');
    await waitFor(() => expect(list).toHaveBeenCalledTimes(2));
  });

  it('shows the save failure and keeps the typed text', async () => {
    const onSave = vi.fn(async () => {
      throw new Error('API 400 /parts/1: bad');
    });
    renderBlocks(page({ columns: [{ key: 'name', label: 'Name', editable: { onSave } }] }));
    fireEvent.click(await screen.findByText('Bolt'));
    fireEvent.change(screen.getByDisplayValue('Bolt'), { target: { value: 'X' } });
    fireEvent.keyDown(screen.getByDisplayValue('X'), { key: 'Enter' });
    await waitFor(() =>
      expect(currentToasts().map((t) => t.text)).toContain('保存失败: API 400 /parts/1: bad'),
    );
    expect(screen.getByDisplayValue('X')).toBeTruthy();
  });
});

describe('list data', () => {
  it('keys the cache by the active filters and hands them to the list', async () => {
    const list = vi.fn(async () => sample);
    const view = renderBlocks(
      page({
        list,
        filters: [{ key: 'kind', label: 'Kind', options: [{ value: 'std', label: 'Standard' }] }],
      }),
    );
    await screen.findByText('Bolt');
    expect(list).toHaveBeenLastCalledWith();
    fireEvent.mouseDown(screen.getByRole('combobox', { name: 'Kind' }));
    fireEvent.click(await screen.findByTitle('Standard'));
    await waitFor(() => expect(list).toHaveBeenLastCalledWith({ kind: 'std' }));
    expect(view.queryClient.getQueryCache().find({ queryKey: ['parts', { kind: 'std' }] })).toBeTruthy();
  });

  it('takes its texts from the built-in English set when the language is English', async () => {
    renderBlocks(page({ list: async () => [], searchKeys: ['name'] }), undefined, {
      i18n: createTestI18n({}, 'en-US'),
    });
    expect(await screen.findByText('No data')).toBeTruthy();
    expect(screen.getByPlaceholderText('Search')).toBeTruthy();
  });

  it('replaces the page by the load failure', async () => {
    renderBlocks(page({ list: async () => Promise.reject(new Error('API 500 /parts: down')) }));
    expect(await screen.findByText('加载失败: API 500 /parts: down')).toBeTruthy();
  });

  it('searches ignoring case, sorts stably and clamps the page', () => {
    expect(searchRows(sample, ['name', 'code'], 'AN').map((r) => r.id)).toEqual(['2']);
    const rows = [{ id: 'a', v: 2 }, { id: 'b', v: 1 }, { id: 'c', v: 2 }, { id: 'd' }];
    expect(sortRows(rows, { key: 'v' }, 'ascend').map((r) => r.id)).toEqual(['d', 'b', 'a', 'c']);
    expect(sortRows(rows, { key: 'v' }, 'descend').map((r) => r.id)).toEqual(['a', 'c', 'b', 'd']);
    expect([clampPage(5, 41, 20), clampPage(2, 0, 20), clampPage(0, 10, 20)]).toEqual([3, 1, 1]);
  });

  it('runs a bulk action on the selected records, then clears the selection', async () => {
    const onAction = vi.fn(async () => {});
    renderBlocks(
      page({
        selectionMode: 'multiple',
        bulkActions: [{ key: 'del', label: 'Remove', color: 'danger', onAction }],
      }),
    );
    await screen.findByText('Bolt');
    const boxes = screen.getAllByRole('checkbox');
    fireEvent.click(boxes[1]);
    fireEvent.click(boxes[3]);
    const bar = await screen.findByRole('toolbar');
    expect(within(bar).getByText('已选 2 项')).toBeTruthy();
    fireEvent.click(within(bar).getByRole('button', { name: 'Remove' }));
    await waitFor(() => expect(onAction).toHaveBeenCalledWith([sample[0], sample[2]]));
    await waitFor(() => expect(screen.queryByRole('toolbar')).toBeNull());
  });
});

describe('create form', () => {
  it('checks required fields, counting 0 and false as given, and sends the parsed body', async () => {
    const create = vi.fn(async () => ({ id: '9' }));
    renderBlocks(
      page({
        createForm: {
          fields: [
            { key: 'name', label: 'Name', required: true },
            { key: 'qty', label: 'Qty', kind: 'number', required: true },
            { key: 'active', label: 'Active', kind: 'checkbox', required: true },
            { key: 'note', label: 'Note', kind: 'textarea', full: true },
          ],
          create,
        },
      }),
    );
    await screen.findByText('Bolt');
    fireEvent.click(screen.getByRole('button', { name: /新\s*建/ }));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('新建 Parts')).toBeTruthy();
    const createButton = within(dialog).getByRole('button', { name: /创\s*建/ });
    fireEvent.click(createButton);
    expect(currentToasts().at(-1)?.text).toBe('Name 必填');

    fireEvent.change(within(dialog).getByLabelText('Name *'), { target: { value: 'Nut' } });
    fireEvent.change(within(dialog).getByLabelText('Qty *'), { target: { value: '0' } });
    await act(async () => {
      fireEvent.click(createButton);
    });
    await waitFor(() => expect(create).toHaveBeenCalledWith({ name: 'Nut', qty: 0, active: false }));
    await waitFor(() => expect(currentToasts().at(-1)).toMatchObject({ kind: 'success', text: '已创建' }));
  });
});

describe('long lists', () => {
  it('keeps only the visible rows of 10,000 in the page and follows scrolling', async () => {
    const many = Array.from({ length: 10_000 }, (_, i) => ({
      id: String(i),
      code: `C${i}`,
      name: `Item ${i}`,
    }));
    renderBlocks(page({ list: async () => many, height: 400 }));
    await screen.findByText('Item 0');
    const rendered = document.querySelectorAll('.ant-table-row').length;
    expect(rendered).toBeGreaterThan(0);
    expect(rendered).toBeLessThan(60);

    const holder = document.querySelector('.ant-table-tbody-virtual-holder') as HTMLElement;
    expect(holder).not.toBeNull();
    await act(async () => {
      holder.scrollTop = 5000 * 47;
      fireEvent.scroll(holder);
    });
    await waitFor(() => expect(screen.queryByText('Item 0')).toBeNull());
    expect(document.querySelectorAll('.ant-table-row').length).toBeLessThan(60);
  });
});
