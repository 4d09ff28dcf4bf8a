import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../../test/fakeHost';
import { jsonResponse, mockFetch } from '../../../test/fetchMock';
import { renderWithProviders } from '../../../test/i18n';
import { LAUNCHER_UPGRADE_URL } from './version';
import { UpdatePill } from './UpdatePill';

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('update pill', () => {
  it('asks the launcher to upgrade on a click, Enter and Space, and ignores other keys', async () => {
    mockFetch(() =>
      jsonResponse({
        components: [
          { component: 'vezade', componentType: 'desktop', version: '9.0.0', enforcement: 'forced' },
        ],
      }),
    );
    const host = installFakeHost({ open_external: () => null }, { version: '0.1.0' });
    try {
      renderWithProviders(<UpdatePill signedIn />);
      const pill = await screen.findByRole('button', { name: /9\.0\.0/ });
      const opened = () => host.invoked.filter((c) => c.command === 'open_external');
      fireEvent.keyDown(pill, { key: 'Tab' });
      fireEvent.keyDown(pill, { key: 'a' });
      expect(opened()).toHaveLength(0);
      fireEvent.click(pill);
      fireEvent.keyDown(pill, { key: 'Enter' });
      fireEvent.keyDown(pill, { key: ' ' });
      await vi.waitFor(() => expect(opened()).toHaveLength(3));
      expect(opened()[0].args).toEqual({ url: LAUNCHER_UPGRADE_URL });
    } finally {
      host.uninstall();
    }
  });
});
