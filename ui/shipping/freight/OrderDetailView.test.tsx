import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { fakeApi, renderBlocks } from '../../shell/blocks/testing';
import { OrderDetailView } from './OrderDetailView';

// The service keeps the order's two lists; each save replaces one of them.
function service() {
  const state = {
    costItems: [{ costType: 'sea_freight', amount: 100 }] as Record<string, unknown>[],
    items: [{ sku: 'A', quantity: 1, weightKg: 1, volumeM3: 0 }] as Record<string, unknown>[],
  };
  const api = fakeApi((call) => {
    if (call.method === 'GET' && call.path === '/vezade/freight/orders/fo-1') {
      const grandTotal = state.costItems.reduce((s, c) => s + Number(c.amount), 0);
      return {
        body: {
          order: { id: 'fo-1', orderNo: 'FL-1', currency: 'CNY' },
          ...state,
          costSummary: { grandTotal },
        },
      };
    }
    if (call.path === '/vezade/freight/orders/fo-1/cost-items') {
      state.costItems = (call.body as { items: Record<string, unknown>[] }).items;
      return { body: {} };
    }
    if (call.path === '/vezade/freight/orders/fo-1/items') {
      state.items = (call.body as { items: Record<string, unknown>[] }).items;
      return { body: {} };
    }
    return undefined;
  });
  return api;
}

const lines = (testId: string) => screen.getAllByTestId(testId);
const field = (row: HTMLElement, label: string) => within(row).getByLabelText(label) as HTMLInputElement;

describe('first-leg order detail', () => {
  it("saving the cost lines keeps the goods lines' unsaved edits, and the other way round", async () => {
    const api = service();
    renderBlocks(<OrderDetailView orderId="fo-1" back={() => undefined} />, api);
    await waitFor(() => expect(field(lines('goods-line')[0], 'SKU').value).toBe('A'));

    fireEvent.change(field(lines('goods-line')[0], 'SKU'), { target: { value: 'A-edited' } });
    fireEvent.change(field(lines('cost-line')[0], '金额'), { target: { value: '250' } });
    fireEvent.click(screen.getByRole('button', { name: '保存费用明细' }));
    await waitFor(() => expect(screen.getByTestId('freight-grand-total').textContent).toContain('250.00'));
    expect(field(lines('goods-line')[0], 'SKU').value).toBe('A-edited');

    fireEvent.change(field(lines('cost-line')[0], '金额'), { target: { value: '300' } });
    fireEvent.click(screen.getByRole('button', { name: '保存明细行' }));
    await waitFor(() => expect(api.calls.some((c) => c.path.endsWith('/items'))).toBe(true));
    await waitFor(() => expect(api.calls.filter((c) => c.method === 'GET').length).toBe(3));
    expect(field(lines('cost-line')[0], '金额').value).toBe('300');
    expect(field(lines('goods-line')[0], 'SKU').value).toBe('A-edited');
  });

  it('refuses a line with a bad number without sending and keeps it', async () => {
    const api = service();
    renderBlocks(<OrderDetailView orderId="fo-1" back={() => undefined} />, api);
    await waitFor(() => expect(lines('goods-line')).toHaveLength(1));
    fireEvent.change(field(lines('goods-line')[0], '数量'), { target: { value: 'x' } });
    fireEvent.click(screen.getByRole('button', { name: '保存明细行' }));
    await screen.findByText(/第 1 行的数字无效/);
    expect(api.calls.filter((c) => c.method === 'POST')).toEqual([]);
    expect(field(lines('goods-line')[0], '数量').value).toBe('x');
  });
});
