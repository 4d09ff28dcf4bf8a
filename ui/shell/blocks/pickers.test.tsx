import { screen, waitFor, fireEvent } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { CurrencyPicker, RemotePicker, ShelfPicker, SupplierPicker } from './pickers';
import { fakeApi, renderBlocks } from './testing';

function openDropdown() {
  fireEvent.mouseDown(screen.getByRole('combobox'));
}
function optionTexts() {
  return [...document.querySelectorAll('.ant-select-item-option')].map((o) => o.textContent);
}

describe('remote picker', () => {
  it('lists the rows of an object answer, searches label and description, and calls back with id and record', async () => {
    const api = fakeApi((c) =>
      c.path === '/vezade/suppliers?pageSize=200&active=true'
        ? {
            body: {
              rows: [
                { id: 's1', shortName: 'Acme', supplierCode: 'AC-01' },
                { id: 's2', fullName: 'Bolt Works Ltd', supplierCode: 'BW-77' },
                { id: 's3' },
              ],
              total: 3,
            },
          }
        : undefined,
    );
    const onChange = vi.fn();
    renderBlocks(<SupplierPicker query={{ active: true }} onChange={onChange} />, api);
    expect(screen.getByText('供应商')).toBeTruthy();
    openDropdown();
    await waitFor(() => expect(optionTexts()).toEqual(['AcmeAC-01', 'Bolt Works LtdBW-77', 's3']));

    // The code is only the description, yet it finds the record.
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'bw-7' } });
    await waitFor(() => expect(optionTexts()).toEqual(['Bolt Works LtdBW-77']));
    fireEvent.click(document.querySelector('.ant-select-item-option')!);
    expect(onChange).toHaveBeenCalledWith('s2', {
      id: 's2',
      fullName: 'Bolt Works Ltd',
      supplierCode: 'BW-77',
    });
  });

  it('shows "加载失败: 500" under a field marked invalid', async () => {
    const api = fakeApi(() => ({ status: 500, body: 'boom' }));
    renderBlocks(<RemotePicker label="Thing" path="/vezade/things" getLabel={(r) => String(r.name)} />, api);
    expect((await screen.findByRole('alert')).textContent).toBe('加载失败: 500');
    expect(document.querySelector('.ant-select-status-error')).not.toBeNull();
  });
});

describe('shelf picker', () => {
  it('stays disabled and asks nothing until a warehouse is given', async () => {
    const api = fakeApi((c) =>
      c.path === '/vezade/warehouse/shelves/by-warehouse/w%201'
        ? {
            body: [
              { id: 'sh1', shelfCode: 'A-01', shelfName: 'Front' },
              { id: 'sh2', shelfCode: 'B-02' },
            ],
          }
        : undefined,
    );
    const view = renderBlocks(<ShelfPicker />, api);
    expect(screen.getByText('先选择仓库')).toBeTruthy();
    expect(document.querySelector('.ant-select-disabled')).not.toBeNull();
    expect(api.calls).toEqual([]);

    view.rerender(<ShelfPicker warehouseId="w 1" />);
    openDropdown();
    await waitFor(() => expect(optionTexts()).toEqual(['A-01 (Front)', 'B-02']));
    expect(api.calls.map((c) => c.path)).toEqual(['/vezade/warehouse/shelves/by-warehouse/w%201']);
  });
});

describe('currency picker', () => {
  it('offers the ten currencies and answers the code with the entry', async () => {
    const onChange = vi.fn();
    renderBlocks(<CurrencyPicker onChange={onChange} />);
    openDropdown();
    fireEvent.change(screen.getByRole('combobox'), { target: { value: '港币' } });
    await waitFor(() => expect(optionTexts()).toEqual(['HKD - 港币港币']));
    fireEvent.click(document.querySelector('.ant-select-item-option')!);
    expect(onChange).toHaveBeenCalledWith('HKD', { code: 'HKD', name: '港币' });
  });
});
