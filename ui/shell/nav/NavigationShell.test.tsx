import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import zhNav from '../../public/locales/zh-CN/nav.json';
import { mockFetch, jsonResponse } from '../../test/fetchMock';
import { createTestI18n, renderWithProviders } from '../../test/i18n';
import { SessionContext } from '../sign-in/context';
import { runtimeFixture } from '../sign-in/testing/runtime-fixture';
import { tokenSet } from '../sign-in/testing/session-fixture';
import { PENDING_BUSINESS_KEY } from './business/intake';
import NavigationShell from './NavigationShell';
import { CLOSE_DELAY_MS, OPEN_DELAY_MS } from './Rail';

// A page registered the way a domain registers its pages, with state of its own.
vi.mock('../../products/routes', () => ({
  productRoutes: [
    {
      path: '/suppliers',
      page: async () => ({
        default: function Counter() {
          const [count, setCount] = useState(0);
          return <button onClick={() => setCount(count + 1)}>count {count}</button>;
        },
      }),
    },
  ],
}));

vi.setConfig({ testTimeout: 30_000 });

class QuietEventSource {
  onopen = null;
  onmessage = null;
  onerror = null;
  close() {}
}

class NoResizeObserver {
  observe() {}
  unobserve() {}
  disconnect() {}
}

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: false });
  vi.stubGlobal('EventSource', QuietEventSource);
  vi.stubGlobal('ResizeObserver', NoResizeObserver);
  mockFetch(({ url }) => {
    if (url.includes('/unread-count')) return jsonResponse({ count: 0 });
    if (url.includes('/users/me')) return jsonResponse({ displayName: '王敏' });
    if (url.includes('/release-train')) return jsonResponse({ components: [] });
    return jsonResponse({ data: [] });
  });
});
afterEach(() => {
  cleanup();
  sessionStorage.clear();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

async function renderShell() {
  const fixture = runtimeFixture({ inHost: false });
  fixture.session.storeLocal(tokenSet('u1', '42'), 'demo · admin');
  renderWithProviders(
    <SessionContext.Provider value={fixture.runtime}>
      <NavigationShell />
    </SessionContext.Provider>,
    { i18n: createTestI18n({ 'zh-CN': { nav: zhNav } }) },
  );
  await wait(0);
  return fixture;
}

/** Advances the clock until the element shows (lazy pages load through promises and timers). */
async function eventually<T>(find: () => T | null): Promise<T> {
  for (let i = 0; i < 100; i++) {
    const found = find();
    if (found) return found;
    await wait(10);
  }
  throw new Error('element did not show');
}

const titles = () => screen.getAllByRole('tab').map((tab) => tab.textContent);

describe('navigation shell', () => {
  it('opens a pop-over after 60 ms of hover and closes it 220 ms after leaving or on Escape', async () => {
    await renderShell();
    const products = screen.getByRole('button', { name: /产品/ });

    fireEvent.mouseEnter(products);
    await wait(OPEN_DELAY_MS - 10);
    fireEvent.mouseLeave(products);
    await wait(CLOSE_DELAY_MS);
    expect(screen.queryByRole('menu')).toBeNull();

    fireEvent.mouseEnter(products);
    await wait(OPEN_DELAY_MS);
    expect(screen.getByRole('menu', { name: '产品' })).toBeTruthy();
    fireEvent.mouseLeave(products);
    await wait(CLOSE_DELAY_MS - 20);
    // Moving onto the pop-over in time keeps it open.
    fireEvent.mouseEnter(screen.getByRole('menu'));
    await wait(CLOSE_DELAY_MS);
    expect(screen.getByRole('menu')).toBeTruthy();
    fireEvent.mouseLeave(screen.getByRole('menu'));
    await wait(CLOSE_DELAY_MS);
    expect(screen.queryByRole('menu')).toBeNull();

    fireEvent.mouseEnter(products);
    await wait(OPEN_DELAY_MS);
    fireEvent.keyDown(document, { key: 'Escape' });
    await wait(0);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('opens items as tabs with breadcrumbs, keeps hidden tabs mounted with their state, and closes tabs', async () => {
    await renderShell();
    expect(titles()).toEqual(['工作台']);
    expect(screen.getByTestId('breadcrumbs').textContent).toBe('产品');

    fireEvent.click(screen.getByRole('button', { name: /产品/ }));
    fireEvent.click(screen.getByRole('menuitem', { name: '供应商' }));
    await wait(0);
    expect(titles()).toEqual(['工作台', '供应商']);
    expect(screen.getByTestId('breadcrumbs').textContent).toBe('产品/供应商');
    fireEvent.click(await eventually(() => screen.queryByRole('button', { name: 'count 0' })));

    fireEvent.click(screen.getByRole('tab', { name: '工作台' }));
    expect(screen.getByRole('button', { name: 'count 1', hidden: true })).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: '供应商' }));
    expect(screen.getByRole('button', { name: 'count 1' })).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: '关闭 供应商' }));
    expect(titles()).toEqual(['工作台']);
    expect(screen.getByRole('tab', { name: '工作台' }).getAttribute('aria-selected')).toBe('true');
  });

  it('opens a business page kept from before sign-in when it mounts', async () => {
    sessionStorage.setItem(PENDING_BUSINESS_KEY, '/business?view=replenishment&shopId=s1');
    await renderShell();
    expect(titles()).toEqual(['工作台', 'business']);
    expect(await eventually(() => screen.queryByText('来自经营看板 · 请核对当前业务范围'))).toBeTruthy();
    expect(screen.getByTestId('business-params').textContent).toBe('店铺s1');
  });
});
