import { act, configure, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { currentToasts } from '../../shell/blocks/toast';
import { fakeApi, renderBlocks, type Call, type Responder } from '../../shell/blocks/testing';
import { MovementsScreen } from './MovementsPage';
import { OrderImportDialog } from './OrderImportDialog';
import { useWarehouseText } from '../common';
import type { WarehouseOrder } from './orders';

// jsdom renders the kit slowly on a busy machine.
configure({ asyncUtilTimeout: 5000 });

const LIST = '/vezade/warehouse/orders/list';
// The kit's selection bar.
const SELECTED_3 = /3 selected|已选 3 项/;
const warehouses = [
  { id: 'w1', name: 'Shenzhen' },
  { id: 'w2', name: 'Yiwu' },
];
const shelves: Record<string, unknown[]> = {
  w1: [{ id: 'sh1', shelfCode: 'A-01' }],
  w2: [{ id: 'sh2', shelfCode: 'B-02' }],
};
const stockOfM1 = {
  byWarehouse: [
    { warehouseId: 'w1', quantity: 30, reservedQuantity: 12 },
    { warehouseId: 'w2', quantity: 5 },
  ],
};

/** The master data the pickers read, then the test's own answers. */
function service(own: Responder, orders: WarehouseOrder[] = []) {
  return fakeApi((c) => {
    if (c.path === LIST) return { body: orders };
    if (c.path === '/vezade/warehouse/list') return { body: warehouses };
    if (c.path.startsWith('/vezade/material/list')) return { body: { rows: [{ id: 'm1', sku: 'VM-1' }] } };
    const shelf = /by-warehouse\/(\w+)$/.exec(c.path);
    if (shelf) return { body: shelves[shelf[1]] ?? [] };
    return own(c);
  });
}

const toastTexts = () => currentToasts().map((t) => t.text);
const dialog = () => screen.getByRole('dialog');
const posts = (calls: Call[], path: string) => calls.filter((c) => c.method === 'POST' && c.path === path);

const pause = (ms: number) => act(() => new Promise<void>((resolve) => setTimeout(resolve, ms)));

/**
 * Searches a kit select for `label` and takes the first match with Enter (scoped to that select),
 * again until the select shows it: remote options may still be loading.
 */
async function pick(input: HTMLElement, label: string) {
  const select = input.closest('.ant-select') as HTMLElement;
  for (let attempt = 0; attempt < 50; attempt += 1) {
    fireEvent.mouseDown(input);
    fireEvent.change(input, { target: { value: label } });
    await pause(100);
    fireEvent.keyDown(input, { key: 'Enter', code: 'Enter', keyCode: 13 });
    await pause(20);
    if (select.textContent?.includes(label)) return;
  }
  throw new Error(`could not pick ${label}`);
}

const lineCombos = () =>
  within(dialog().querySelector('.ant-table-tbody') as HTMLElement).getAllByRole('combobox');

async function openTransferDialog(api: ReturnType<typeof service>) {
  renderBlocks(<MovementsScreen kind="transfer" />, api);
  await waitFor(() => expect(posts(api.calls, LIST)).toHaveLength(1));
  fireEvent.click(screen.getAllByRole('button', { name: /New Transfer Order/ })[0]);
  await pick(document.getElementById('doc-warehouseId')!, 'Shenzhen');
  await pick(document.getElementById('doc-targetWarehouseId')!, 'Yiwu');
  await pick(lineCombos()[0], 'VM-1');
  fireEvent.change(within(dialog()).getByRole('spinbutton', { name: 'Quantity' }), {
    target: { value: '20' },
  });
}

describe('movement create dialog', () => {
  it('keeps the dialog and its lines after a failed create; a direct completion that stops part-way closes, reloads and names the step', async () => {
    let createStatus = 500;
    const api = service((c) => {
      if (c.path.startsWith('/vezade/warehouse/inventory/by-sku/')) return { body: stockOfM1 };
      if (c.path === '/vezade/warehouse/orders') return { status: createStatus, body: { id: 'o9' } };
      if (c.path.endsWith('/transition')) {
        return (c.body as { status: string }).status === 'approved'
          ? { status: 409, body: { message: '状态已变' } }
          : { body: {} };
      }
      return undefined;
    });
    await openTransferDialog(api);
    expect(await within(dialog()).findByText('18')).toBeTruthy();
    // A fixed list: its one option of that name.
    fireEvent.mouseDown(document.getElementById('doc-operationType')!);
    fireEvent.click(await screen.findByTitle('Complete directly'));

    const create = () => within(dialog()).getByRole('button', { name: /Create/ });
    await act(async () => fireEvent.click(create()));
    await waitFor(() => expect(toastTexts()).toContain('Create failed: 500 {"id":"o9"}'));
    expect((within(dialog()).getByRole('spinbutton', { name: 'Quantity' }) as HTMLInputElement).value).toBe(
      '20',
    );

    createStatus = 201;
    await act(async () => fireEvent.click(create()));
    await waitFor(() => expect(toastTexts()).toContain('Complete directly: Approve failed: 409 状态已变'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await waitFor(() => expect(posts(api.calls, LIST)).toHaveLength(2));
    expect(posts(api.calls, '/vezade/warehouse/orders')).toHaveLength(2);
    expect(posts(api.calls, '/vezade/warehouse/orders')[1].body).toEqual({
      kind: 'transfer',
      warehouseId: 'w1',
      targetWarehouseId: 'w2',
      items: [{ skuId: 'm1', quantity: 20 }],
    });
    expect(api.calls.some((c) => c.path.endsWith('/complete'))).toBe(false);
  });

  it('another source warehouse clears the line shelves and asks the stock again', async () => {
    const api = service((c) =>
      c.path.startsWith('/vezade/warehouse/inventory/by-sku/') ? { body: stockOfM1 } : undefined,
    );
    await openTransferDialog(api);
    expect(await within(dialog()).findByText('18')).toBeTruthy();
    await pick(lineCombos()[1], 'A-01');
    const shelfShown = () => lineCombos()[1].closest('.ant-select')?.textContent ?? '';
    expect(shelfShown()).toContain('A-01');

    await pick(document.getElementById('doc-warehouseId')!, 'Yiwu');
    // w2 holds 5, below the line's 20: shown, in the warning colour.
    const figure = await within(dialog()).findByText('5');
    expect(figure.closest('.ant-typography-danger')).not.toBeNull();
    expect(shelfShown()).not.toContain('A-01');
    expect(api.calls.filter((c) => c.path.includes('/by-sku/'))).toHaveLength(2);
  });
});

describe('batch delete', () => {
  it('cancels the open selected orders one by one and reports the failures besides the successes', async () => {
    const orders: WarehouseOrder[] = [
      { id: 'a', orderNo: 'IN-A', status: 'draft' },
      { id: 'b', orderNo: 'IN-B', status: 'pending' },
      { id: 'c', orderNo: 'IN-C', status: 'completed' },
    ];
    const api = service(
      (c) => (c.path.endsWith('/b/cancel') ? { status: 409, body: 'no' } : { body: {} }),
      orders,
    );
    renderBlocks(<MovementsScreen kind="in" />, api);
    await screen.findByText('IN-C');
    const all = document.querySelector('thead input[type="checkbox"]') as HTMLInputElement;
    const rowOf = (no: string) => screen.getByText(no).closest('tr') as HTMLElement;
    fireEvent.click(within(rowOf('IN-A')).getByRole('checkbox'));
    expect(all.checked).toBe(false);
    expect(all.closest('.ant-checkbox-indeterminate')).not.toBeNull();
    fireEvent.click(all);
    expect(all.checked).toBe(true);
    expect(screen.getByText(SELECTED_3)).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: /Batch delete/ }));
    const question = await screen.findByRole('dialog');
    expect(within(question).getByText('Delete 3 selected orders?')).toBeTruthy();
    await act(async () => fireEvent.click(within(question).getByRole('button', { name: /Batch delete/ })));
    // The notice names the order that failed and the service's answer.
    await waitFor(() =>
      expect(toastTexts()).toContainEqual(
        expect.stringMatching(/^Deleted 1 orders; 1 could not be cancelled: IN-B \(409/),
      ),
    );
    expect(api.calls.filter((c) => c.path.endsWith('/cancel')).map((c) => c.path)).toEqual([
      '/vezade/warehouse/orders/a/cancel',
      '/vezade/warehouse/orders/b/cancel',
    ]);
    await waitFor(() => expect(screen.queryByText(SELECTED_3)).toBeNull());
  });
});

describe('list states', () => {
  it('offers creation when there are no orders at all, and clearing the filters when a filter hides them', async () => {
    const api = service(() => undefined);
    renderBlocks(<MovementsScreen kind="in" />, api);
    expect(await screen.findByText('还没有Inbound Order')).toBeTruthy();
    expect(screen.getAllByRole('button', { name: /New Inbound Order/ })).toHaveLength(2);

    fireEvent.mouseDown(screen.getByRole('combobox', { name: 'Status' }));
    fireEvent.click(await screen.findByTitle('Pending'));
    expect(await screen.findByText('没有符合条件的单据')).toBeTruthy();
    expect(posts(api.calls, LIST).map((c) => c.body)).toEqual([
      { kind: 'in' },
      { kind: 'in', status: 'pending' },
    ]);

    fireEvent.click(screen.getByRole('button', { name: /Clear filters/ }));
    expect(await screen.findByText('还没有Inbound Order')).toBeTruthy();
    expect(posts(api.calls, LIST).at(-1)?.body).toEqual({ kind: 'in' });
  });
});

function ImportDialog({ onImported }: { onImported: () => void }) {
  const text = useWarehouseText();
  return (
    <OrderImportDialog
      kind="transfer"
      title="Transfer Order"
      text={text}
      onClose={() => {}}
      onImported={onImported}
    />
  );
}

describe('import dialog', () => {
  it('checks file, warehouse and target in that order and shows the answer text of a refusal', async () => {
    const api = service((c) =>
      c.path === '/vezade/warehouse/orders/upload-excel'
        ? { status: 400, body: { message: '第 3 行：数量必须大于 0' } }
        : undefined,
    );
    let imported = 0;
    renderBlocks(<ImportDialog onImported={() => (imported += 1)} />, api);
    const importButton = () => within(dialog()).getByRole('button', { name: /^Import$/ });

    fireEvent.click(importButton());
    await waitFor(() => expect(toastTexts()).toContain('Choose Excel file'));
    const file = new File(['PK'], 'orders.xlsx');
    fireEvent.change(document.getElementById('order-import-file')!, { target: { files: [file] } });
    fireEvent.click(importButton());
    await waitFor(() => expect(toastTexts()).toContain('Please select a warehouse'));
    await pick(document.getElementById('order-import-warehouse')!, 'Shenzhen');
    fireEvent.click(importButton());
    await waitFor(() => expect(toastTexts()).toContain('Please select a target warehouse'));
    expect(api.calls.some((c) => c.path.includes('upload-excel'))).toBe(false);

    await pick(document.getElementById('order-import-target')!, 'Yiwu');
    await act(async () => fireEvent.click(importButton()));
    await waitFor(() => expect(toastTexts()).toContain('第 3 行：数量必须大于 0'));
    expect(imported).toBe(0);
    expect(screen.getByRole('dialog')).toBeTruthy();
  });
});
