import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { PickerProps } from '../../shell/blocks';
import { currentToasts } from '../../shell/blocks/toast';
import { fakeApi, renderBlocks, type Responder } from '../../shell/blocks/testing';
import InventoryOpsPage from './InventoryOpsPage';

// The pickers are the blocks' own concern (tested there); here they are plain text boxes.
vi.mock('../../shell/blocks', async (original) => {
  const plain = ({ id, value, onChange }: PickerProps<Record<string, unknown>>) => (
    <input id={id} value={value ?? ''} onChange={(e) => onChange?.(e.target.value || null, null)} />
  );
  return {
    ...(await original<typeof import('../../shell/blocks')>()),
    WarehousePicker: plain,
    ProductPicker: plain,
    ShelfPicker: plain,
  };
});

const service = (own: Responder) => fakeApi(own);

const operations = (api: ReturnType<typeof service>) =>
  api.calls.filter((c) => c.method === 'POST' && c.path.startsWith('/vezade/inventory/'));
const toastTexts = () => currentToasts().map((t) => t.text);
const submit = () => fireEvent.click(screen.getByRole('button', { name: /提\s*交/ }));
const input = (id: string) => document.getElementById(id) as HTMLInputElement;

function ready(api: ReturnType<typeof service>) {
  renderBlocks(<InventoryOpsPage />, api);
  fireEvent.change(input('ops-warehouse'), { target: { value: 'w1' } });
  fireEvent.change(input('ops-sku'), { target: { value: 'm1' } });
}

describe('inventory operations page', () => {
  it('refuses empty or out-of-range numbers without sending and keeps the form', async () => {
    const api = service(() => ({ body: { ok: true } }));
    ready(api);
    fireEvent.change(input('ops-reason'), { target: { value: '到货' } });
    for (const typed of ['', '0', '2.5']) {
      fireEvent.change(input('ops-quantity'), { target: { value: typed } });
      submit();
      await waitFor(() => expect(toastTexts()).toContain('请填写数量(不小于 1 的整数)'));
    }
    expect(input('ops-reason').value).toBe('到货');
    expect(input('ops-quantity').value).toBe('2.5');
    fireEvent.click(screen.getByRole('button', { name: '调整单' }));
    submit();
    await waitFor(() => expect(toastTexts()).toContain('请填写目标可用数(不小于 0 的整数)'));
    expect(operations(api)).toEqual([]);
    expect(input('ops-reason').value).toBe(''); // choosing another operation clears the remark
  });

  it('sends the typed numbers, clears the amounts on success and keeps them on failure', async () => {
    let fail = true;
    const api = service((c) =>
      c.path === '/vezade/inventory/adjust'
        ? fail
          ? { status: 400, body: { message: '库存不足' } }
          : { body: { ok: true } }
        : undefined,
    );
    ready(api);
    fireEvent.click(screen.getByRole('button', { name: '调整单' }));
    fireEvent.change(input('ops-target'), { target: { value: '0' } });
    submit();
    await waitFor(() => expect(toastTexts()).toContain('库存不足'));
    expect(input('ops-target').value).toBe('0');
    expect(operations(api)[0].body).toEqual({ warehouseId: 'w1', skuId: 'm1', targetQuantity: 0 });

    fail = false;
    submit();
    await waitFor(() => expect(toastTexts()).toContain('操作成功'));
    expect(input('ops-target').value).toBe('');
    expect(operations(api)).toHaveLength(2);
  });
});
