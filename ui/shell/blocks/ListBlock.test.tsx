import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ListBlock, type ListBlockProps } from './ListBlock';
import { fakeApi, renderBlocks } from './testing';

interface Row {
  id: string;
  code: string;
  name: string;
}

const rows: Row[] = [
  { id: 'a', code: 'VM-1', name: 'Cup "large", blue' },
  { id: 'b', code: 'VM-2', name: 'Lid' },
];

/** Opens a header menu (they open on hover) and picks an entry. */
async function choose(button: RegExp, entry: string) {
  fireEvent.mouseEnter(screen.getByRole('button', { name: button }));
  fireEvent.click(await screen.findByRole('menuitem', { name: entry }));
}

describe('list block header menus', () => {
  const saved: Blob[] = [];
  beforeEach(() => {
    saved.length = 0;
    URL.createObjectURL = vi.fn((blob: Blob) => {
      saved.push(blob);
      return 'blob:list';
    });
    URL.revokeObjectURL = vi.fn();
  });
  afterEach(() => vi.restoreAllMocks());

  const base: ListBlockProps<Row> = {
    title: 'Products',
    name: 'test/products',
    request: { method: 'GET', path: '/rows' },
    columns: [
      { key: 'code', label: 'Code' },
      { key: 'name', label: 'Name', render: (r) => <b>{r.name}</b> },
    ],
  };

  it('runs import, template, creation and a CSV export that quotes every cell', async () => {
    const api = fakeApi((c) => (c.path === '/rows' ? { body: rows } : undefined));
    const ran: string[] = [];
    renderBlocks(
      <ListBlock<Row>
        {...base}
        menus={{
          create: [{ key: 'new', label: 'New Row', run: (ctx) => void ran.push(`new ${ctx.rows.length}`) }],
          importLabel: 'Import Data',
          import: { key: 'import', label: 'Import Rows', run: () => void ran.push('import') },
          template: { key: 'template', label: 'Download Template', run: () => void ran.push('template') },
          export: [{ key: 'csv', label: 'Export CSV', fileName: 'rows.csv' }],
        }}
      />,
      api,
    );
    await screen.findByText('VM-2');
    await choose(/Import Data/, 'Download Template');
    await choose(/Import Data/, 'Import Rows');
    fireEvent.click(screen.getByRole('button', { name: /New Row/ }));
    expect(ran).toEqual(['template', 'import', 'new 2']);

    // A single export is a plain button; the file has the table's columns (their values, not the
    // rendered cells), every cell quoted, inner quotes doubled, and a byte-order mark.
    fireEvent.click(screen.getByRole('button', { name: /Export CSV/ }));
    await waitFor(() => expect(saved).toHaveLength(1));
    const bytes = new Uint8Array(await saved[0].arrayBuffer());
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes.slice(3))).toBe(
      '"Code","Name"\n"VM-1","Cup ""large"", blue"\n"VM-2","Lid"',
    );
    expect(saved[0].type).toBe('text/csv;charset=utf-8');
  });

  it('keeps the batch menu disabled until rows are selected, and a reload clears the selection', async () => {
    const api = fakeApi((c) => (c.path === '/rows' ? { body: rows } : undefined));
    const seen: string[][] = [];
    renderBlocks(
      <ListBlock<Row>
        {...base}
        bulkMenu={{
          label: 'Batch Actions',
          items: [
            {
              key: 'price',
              label: 'Set Price',
              run: async (ctx) => {
                seen.push(ctx.selected.map((r) => r.code));
                await ctx.reload();
              },
            },
          ],
        }}
      />,
      api,
    );
    await screen.findByText('VM-2');
    const batch = screen.getByRole('button', { name: /Batch Actions/ }) as HTMLButtonElement;
    expect(batch.disabled).toBe(true);
    expect(screen.getByText('已选 0 项')).toBeTruthy();

    const table = screen.getByRole('table');
    fireEvent.click(within(table).getAllByRole('checkbox')[2]);
    await screen.findByText('已选 1 项');
    expect(batch.disabled).toBe(false);
    await act(async () => choose(/Batch Actions/, 'Set Price'));
    await waitFor(() => expect(seen).toEqual([['VM-2']]));
    await waitFor(() => expect(api.calls).toHaveLength(2));
    await screen.findByText('已选 0 项');
  });

  it('pages with the simple pager, narrows a page with its own total, and resets to the initial filters', async () => {
    const api = fakeApi((c) => (c.path === '/rows' ? { body: { rows, total: 45 } } : undefined));
    renderBlocks(
      <ListBlock<Row>
        {...base}
        testId="rows"
        request={(filters, page) => ({ method: 'POST', path: '/rows', body: { ...filters, ...page } })}
        paging={{ mode: 'server', pageSize: 20, pager: 'simple' }}
        initialFilters={{ status: '0' }}
        resettable
        filters={[{ key: 'only', kind: 'search', placeholder: 'Only code' }]}
        // The typed codes narrow the page the service sent (a client-side filter).
        read={(answer, filters) => {
          const all = (answer as { rows: Row[] }).rows;
          return filters.only ? { rows: all.filter((r) => r.code === filters.only), total: 1 } : all;
        }}
        texts={{ prev: 'Previous', next: 'Next' }}
      />,
      api,
    );
    await screen.findByText('VM-2');
    expect(screen.getByTestId('rows-page').textContent).toBe('1 / 3');
    fireEvent.click(screen.getByRole('button', { name: /Next/ }));
    await waitFor(() => expect(api.calls.at(-1)?.body).toEqual({ status: '0', page: 2, pageSize: 20 }));
    expect(screen.getByTestId('rows-page').textContent).toBe('2 / 3');

    // A filter goes back to page 1.
    const box = screen.getByPlaceholderText('Only code');
    fireEvent.change(box, { target: { value: 'VM-1' } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() =>
      expect(api.calls.at(-1)?.body).toEqual({ status: '0', only: 'VM-1', page: 1, pageSize: 20 }),
    );
    await waitFor(() => expect(screen.queryByText('VM-2')).toBeNull());
    expect(screen.getByTestId('rows-page').textContent).toBe('1 / 1');

    fireEvent.click(screen.getByRole('button', { name: /重\s*置/ }));
    await screen.findByText('VM-2');
    expect((box as HTMLInputElement).value).toBe('');
    expect(api.calls.at(-1)?.body).toEqual({ status: '0', page: 1, pageSize: 20 });
  });
});

describe('list block selection', () => {
  it('lets only the selectable rows be checked, also from the header box', async () => {
    const api = fakeApi((c) => (c.path === '/rows' ? { body: rows } : undefined));
    let selected: string[] = [];
    renderBlocks(
      <ListBlock<Row>
        title="Products"
        name="test/selectable"
        request={{ method: 'GET', path: '/rows' }}
        columns={[{ key: 'code', label: 'Code' }]}
        selectable={(r) => r.id !== 'b'}
        bulkActions={(ctx) => {
          selected = ctx.selected.map((r) => r.id);
          return <span>bulk</span>;
        }}
      />,
      api,
    );
    await screen.findByText('VM-2');
    const boxes = screen.getAllByRole('checkbox');
    // The header box, then one per row.
    expect((boxes[2] as HTMLInputElement).disabled).toBe(true);
    fireEvent.click(boxes[0]);
    await screen.findByText('bulk');
    expect(selected).toEqual(['a']);
  });
});
