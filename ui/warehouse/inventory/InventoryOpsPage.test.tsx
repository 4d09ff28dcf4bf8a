import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { currentToasts } from '../../shell/blocks/toast';
import { fakeApi, renderBlocks, type Responder } from '../../shell/blocks/testing';
import InventoryOpsPage from './InventoryOpsPage';

function service(own: Responder) {
  return fakeApi((c) => {
    if (c.path === '/vezade/warehouse/list') return { body: [{ id: 'w1', name: 'Shenzhen' }] };
    if (c.path.startsWith('/vezade/material/list')) return { body: { rows: [{ id: 'm1', sku: 'VM-1' }] } };
    if (c.path.includes('/by-warehouse/')) return { body: [] };
    return own(c);
  });
}

async function pick(input: HTMLElement, label: string) {
  fireEvent.mouseDown(input);
  fireEvent.change(input, { target: { value: label } });
  await waitFor(() => {
    const shown = [...document.querySelectorAll('.ant-select-item-option')].some((o) =>
      o.textContent?.includes(label),
    );
    if (!shown || !input.getAttribute('aria-activedescendant')) throw new Error(`no option ${label}`);
  });
  fireEvent.keyDown(input, { key: 'Enter', code: 'Enter', keyCode: 13 });
}

const operations = (api: ReturnType<typeof service>) =>
  api.calls.filter((c) => c.method === 'POST' && c.path.startsWith('/vezade/inventory/'));
const toastTexts = () => currentToasts().map((t) => t.text);
const submit = () => fireEvent.click(screen.getByRole('button', { name: /提\s*交/ }));
const input = (id: string) => document.getElementById(id) as HTMLInputElement;

async function ready(api: ReturnType<typeof service>) {
  renderBlocks(<InventoryOpsPage />, api);
  await pick(input('ops-warehouse'), 'Shenzhen');
  await pick(input('ops-sku'), 'VM-1');
}

describe('inventory operations page', () => {
  it('refuses empty or out-of-range numbers without sending and keeps the form', async () => {
    const api = service(() => ({ body: { ok: true } }));
    await ready(api);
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
    await ready(api);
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
