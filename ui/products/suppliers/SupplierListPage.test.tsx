import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { currentToasts } from '../../shell/blocks/toast';
import { fakeApi, renderBlocks } from '../../shell/blocks/testing';
import { testQueryClient } from '../../test/i18n';
import { SUPPLIER_LIST } from '../supplier-requests';
import SupplierListPage from './SupplierListPage';

const suppliers = [
  { id: 's1', shortName: '华强电子', supplierCode: 'HQ', supplierType: 'manufacturer', status: 'active' },
  { id: 's2', shortName: '义乌小商品', supplierType: 'trader', contactName: 'Lin', status: 'paused' },
];

describe('supplier register', () => {
  it('keeps its header on a failed load and recovers on retry', async () => {
    let failing = true;
    const api = fakeApi((c) =>
      c.path === '/vezade/suppliers'
        ? failing
          ? { status: 500, body: { message: 'supplier store offline' } }
          : { body: suppliers }
        : undefined,
    );
    renderBlocks(<SupplierListPage />, api);
    const bar = await screen.findByRole('alert');
    expect(bar.textContent).toContain('Load failed: 500 supplier store offline');
    expect(screen.getByRole('heading', { name: 'Suppliers' })).toBeTruthy();
    expect(screen.queryByText(/No suppliers yet/)).toBeNull();
    failing = false;
    fireEvent.click(within(bar).getByRole('button', { name: /重\s*试/ }));
    await screen.findByText('华强电子');
    // An unknown status shows raw in a neutral chip.
    expect(screen.getByText('paused').getAttribute('data-status')).toBe('paused');
  });

  it('filters in the client as typed, stops a rating out of range, and marks every supplier list stale', async () => {
    const api = fakeApi((c) => {
      if (c.path === '/vezade/suppliers' && c.method === 'GET') return { body: suppliers };
      if (c.method === 'POST') return { status: 201, body: { id: 's3' } };
      return undefined;
    });
    const queryClient = testQueryClient();
    // The purchasing screens' entry of the same list.
    queryClient.setQueryData([SUPPLIER_LIST], suppliers);
    renderBlocks(<SupplierListPage />, api, { queryClient });
    await screen.findByText('华强电子');
    fireEvent.change(screen.getByPlaceholderText('Search name/code/contact'), { target: { value: 'lin' } });
    await waitFor(() => expect(screen.queryByText('华强电子')).toBeNull());
    expect(screen.getByText('义乌小商品')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: /Add/ }));
    const dialog = await screen.findByRole('dialog');
    fireEvent.change(dialog.querySelector('#supplier-shortName')!, { target: { value: ' 精工 ' } });
    fireEvent.change(dialog.querySelector('#supplier-rating')!, { target: { value: '7' } });
    fireEvent.change(dialog.querySelector('#supplier-leadTimeDays')!, { target: { value: '0' } });
    fireEvent.click(within(dialog).getByRole('button', { name: /Create/ }));
    expect(currentToasts().map((t) => t.text)).toContain('Rating must be between 0 and 5');
    expect(api.calls.filter((c) => c.method === 'POST')).toHaveLength(0);

    fireEvent.change(dialog.querySelector('#supplier-rating')!, { target: { value: '4.5' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: /Create/ })));
    await waitFor(() => expect(currentToasts().map((t) => t.text)).toContain('Created'));
    expect(api.calls.find((c) => c.method === 'POST')?.body).toEqual({
      shortName: '精工',
      supplierType: 'manufacturer',
      isPreferred: false,
      countryCode: 'CN',
      currencyCode: 'CNY',
      leadTimeDays: 30,
      rating: 4.5,
    });
    expect(queryClient.getQueryState([SUPPLIER_LIST])?.isInvalidated).toBe(true);
  });
});
