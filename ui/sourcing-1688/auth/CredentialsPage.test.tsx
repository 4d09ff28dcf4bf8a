import { fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { currentToasts } from '../../shell/blocks/toast';
import { fakeApi, renderBlocks } from '../../shell/blocks/testing';
import CredentialsPage from './CredentialsPage';

const credentials = [
  { id: 'cred-1', accountId: 'buyer01', accountName: 'Buyer One', mode: 'mock', status: 'active' },
];

afterEach(() => vi.restoreAllMocks());

describe('credential overview', () => {
  it('completes the authorisation with the state of the start answer, not the code alone', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const api = fakeApi((c) => {
      if (c.path === '/vezade/alibaba/credentials') return { body: credentials };
      if (c.path === '/vezade/alibaba/oauth/initiate')
        return { body: { url: 'https://auth.1688.com/oauth?x=1', state: 's-123' } };
      if (c.path === '/vezade/alibaba/oauth/callback')
        return { body: { mode: 'mock', accountId: 'buyer02' } };
      return undefined;
    });
    renderBlocks(<CredentialsPage />, api);
    await screen.findByText('buyer01');
    fireEvent.click(screen.getByRole('button', { name: 'Authorize 1688' }));
    const field = await screen.findByLabelText(/Auth code/);
    expect(open).toHaveBeenCalledWith('https://auth.1688.com/oauth?x=1', '_blank', 'noopener,noreferrer');
    // The overview shows no state field; the state still goes back.
    expect(screen.queryByLabelText(/state/)).toBeNull();
    fireEvent.change(field, { target: { value: '  code-9 ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Submit' }));
    await waitFor(() =>
      expect(currentToasts().some((t) => t.text === 'Saved (mock mode): buyer02')).toBe(true),
    );
    expect(api.calls.find((c) => c.path === '/vezade/alibaba/oauth/callback')?.body).toEqual({
      code: 'code-9',
      state: 's-123',
    });
  });

  it.each(['javascript:alert(1)', 'http://evil.example/oauth', 'file:///etc/passwd'])(
    'does not open a start answer of %s and asks for no code',
    async (url) => {
      const open = vi.spyOn(window, 'open').mockReturnValue(null);
      const api = fakeApi((c) => {
        if (c.path === '/vezade/alibaba/credentials') return { body: credentials };
        if (c.path === '/vezade/alibaba/oauth/initiate') return { body: { url, state: 's' } };
        return undefined;
      });
      renderBlocks(<CredentialsPage />, api);
      await screen.findByText('buyer01');
      fireEvent.click(screen.getByRole('button', { name: 'Authorize 1688' }));
      await waitFor(() => expect(currentToasts().some((t) => String(t.text).includes('Refused'))).toBe(true));
      expect(open).not.toHaveBeenCalled();
      expect(screen.queryByLabelText(/Auth code/)).toBeNull();
    },
  );
});
