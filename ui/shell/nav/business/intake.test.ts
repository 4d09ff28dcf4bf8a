import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../../../test/fakeHost';
import {
  deliverLinks,
  linksOfPayload,
  PENDING_BUSINESS_KEY,
  registerBusinessOpener,
  startBusinessLinkIntake,
} from './intake';

const LINK = 'velmor-supply://business?view=replenishment&asin=B01';

describe('business link intake', () => {
  afterEach(() => sessionStorage.clear());

  it.each([
    [[LINK], [LINK]],
    [JSON.stringify([LINK, 5]), [LINK]],
    [{ event: 'deep-link://new-url', payload: [LINK] }, []],
    [LINK, [LINK]],
    [null, []],
  ])('reads the payload %j', (payload, links) => expect(linksOfPayload(payload)).toEqual(links));

  it('keeps a link received while signed out and opens it once the shell registers', () => {
    deliverLinks([LINK, 'velmor-supply://business?view=inventory&from=2024-05-02&to=2024-05-01']);
    expect(sessionStorage.getItem(PENDING_BUSINESS_KEY)).toBe('/business?view=replenishment&asin=B01');
    const open = vi.fn();
    const unregister = registerBusinessOpener(open);
    expect(open).toHaveBeenCalledWith('/business?view=replenishment&asin=B01');
    expect(sessionStorage.getItem(PENDING_BUSINESS_KEY)).toBeNull();

    deliverLinks([LINK.replace('B01', 'B02')]);
    expect(open).toHaveBeenLastCalledWith('/business?view=replenishment&asin=B02');
    unregister();
    deliverLinks([LINK]);
    expect(open).toHaveBeenCalledTimes(2);
    expect(sessionStorage.getItem(PENDING_BUSINESS_KEY)).not.toBeNull();
  });

  it('ignores bad links and opens nothing else from the kept key', () => {
    deliverLinks(['velmor-supply://business?view=inventory&sku=' + 'x'.repeat(257)]);
    expect(sessionStorage.getItem(PENDING_BUSINESS_KEY)).toBeNull();
    sessionStorage.setItem(PENDING_BUSINESS_KEY, 'https://elsewhere.test/');
    const open = vi.fn();
    registerBusinessOpener(open)();
    expect(open).not.toHaveBeenCalled();
  });

  it('delivers the links the process started with once, not again after a reload', async () => {
    const host = installFakeHost({
      deep_link_current: () => [LINK],
      window_show: () => null,
      window_unminimize: () => null,
      window_set_focus: () => null,
    });
    try {
      const raised = () => host.invoked.filter((c) => c.command === 'window_show').length;
      const stop = startBusinessLinkIntake();
      await vi.waitFor(() => expect(raised()).toBe(1));
      const open = vi.fn();
      registerBusinessOpener(open)();
      expect(open).toHaveBeenCalledWith('/business?view=replenishment&asin=B01');
      stop();

      // The page loads again in the same process (a sign-out, an SSO sign-in): per-window storage stays.
      const again = startBusinessLinkIntake();
      await vi.waitFor(() => expect(host.listenerCount('deep-link://new-url')).toBe(1));
      await new Promise((resolve) => setTimeout(resolve, 0));
      expect(raised()).toBe(1);
      expect(sessionStorage.getItem(PENDING_BUSINESS_KEY)).toBeNull();
      // Links arriving later are followed as ever.
      host.fire('deep-link://new-url', JSON.stringify([LINK.replace('B01', 'B02')]));
      expect(raised()).toBe(2);
      again();
    } finally {
      host.uninstall();
    }
  });
});
