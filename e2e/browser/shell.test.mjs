// The navigation shell in Chromium against the sandbox, which serves the built interface: tabs from
// the rail and the page finder, the theme switch, notifications pushed through the sandbox, and a
// business link delivered before sign-in.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { collectPageErrors, launchSharedBrowser } from '../lib/browser.mjs';
import { installBridge, signInWithForm, tabPanel, until } from '../lib/app.mjs';

async function startServer() {
  const { startSandbox } = await import('../lib/sandbox.mjs');
  return startSandbox();
}

describe('navigation shell in a browser', () => {
  let server;
  let browser;

  /** Every test gets a fresh profile, so no stored session or theme leaks between them. */
  const freshPage = async () => (await browser.newContext()).newPage();

  const signIn = signInWithForm;

  const openSignedIn = async ({ beforeSignIn } = {}) => {
    const page = await freshPage();
    const errors = collectPageErrors(page);
    await beforeSignIn?.(page);
    await page.goto(`${server.baseUrl}/login`);
    await signIn(page);
    return { page, errors };
  };

  const strip = (page) => page.getByTestId('tab-strip');
  const tabTitles = (page) => strip(page).getByRole('tab').allTextContents();
  const selectedTab = (page) => strip(page).getByRole('tab', { selected: true }).textContent();

  /** Waits for the strip to read `expected`, then asserts it: tabs open asynchronously. */
  const expectTabs = async (page, expected, selected) => {
    await page
      .waitForFunction(
        ([titles, active]) => {
          const tabs = [...document.querySelectorAll('[data-testid="tab-strip"] [role="tab"]')];
          const chosen = tabs.find((tab) => tab.getAttribute('aria-selected') === 'true');
          return (
            JSON.stringify(tabs.map((tab) => tab.textContent)) === JSON.stringify(titles) &&
            (active === null || chosen?.textContent === active)
          );
        },
        [expected, selected ?? null],
        { timeout: 10_000 },
      )
      .catch(() => {});
    assert.deepEqual(await tabTitles(page), expected);
    if (selected !== undefined) assert.equal(await selectedTab(page), selected);
  };

  before(async () => {
    server = await startServer();
    browser = await launchSharedBrowser();
  });

  beforeEach(async () => {
    await server.admin.reset();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  it('opens pages from the rail and the finder, and closes tabs', async () => {
    // The English labels the finder also searches are held back until Enter has been pressed: the
    // finder must wait for them rather than find nothing.
    let releaseLabels;
    const labelsHeld = new Promise((resolve) => (releaseLabels = resolve));
    const { page, errors } = await openSignedIn({
      beforeSignIn: (p) => p.route('**/locales/en-US/nav.json', async (route) => {
        await labelsHeld;
        await route.continue();
      }),
    });
    await expectTabs(page, ['工作台']);

    await page.locator('[data-group="products"]').hover();
    await page.getByRole('menu', { name: '产品' }).waitFor();
    await page.getByRole('menuitem', { name: '供应商', exact: true }).click();
    await expectTabs(page, ['工作台', '供应商']);
    assert.deepEqual(await page.getByTestId('breadcrumbs').innerText().then((t) => t.split(/\s*\/\s*/)), ['产品', '供应商']);

    // The finder searches both languages: an English label finds the Chinese page.
    await page.keyboard.press('Control+k');
    await page.getByRole('combobox', { name: '搜索页面' }).fill('Stock Counts');
    await page.keyboard.press('Enter');
    releaseLabels();
    await expectTabs(page, ['工作台', '供应商', '盘点']);
    await page.getByTestId('rail-search').click();
    await page.getByRole('combobox', { name: '搜索页面' }).fill('/suppliers');
    await page.keyboard.press('Enter');
    await expectTabs(page, ['工作台', '供应商', '盘点'], '供应商');
    // Typing on the page just opened keeps its focus: the closing finder does not take it back.
    const search = tabPanel(page).getByRole('textbox').first();
    await search.fill('华强');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    assert.equal(await search.evaluate((el) => el === document.activeElement), true, 'the search box keeps focus');

    await page.getByRole('button', { name: '关闭 供应商' }).click();
    await expectTabs(page, ['工作台', '盘点'], '盘点');
    await page.getByTestId('rail-logo').click();
    await expectTabs(page, ['工作台', '盘点'], '工作台');
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  it('keeps the active tab in view with twelve tabs, and moves and closes tabs from the keyboard', async () => {
    const { page, errors } = await openSignedIn();
    await page.setViewportSize({ width: 900, height: 700 });
    const routes = [
      '/material/packages',
      '/material/labels',
      '/material/brands',
      '/material/categories',
      '/material/consumables',
      '/material/sku-pairing',
      '/material/assembly-templates',
      '/material/assembly-exec',
      '/material/stock-cycle',
      '/material/customs',
      '/material/deep-subs',
    ];
    for (const route of routes) {
      await page.getByTestId('rail-search').click();
      await page.getByRole('combobox', { name: '搜索页面' }).fill(route);
      await page.keyboard.press('Enter');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
    }
    await until(async () => (await tabTitles(page)).length === 12, 'twelve tabs');
    const inView = (tab) =>
      tab.evaluate((el) => {
        const box = el.closest('[data-testid="tab-strip"]').getBoundingClientRect();
        const own = el.getBoundingClientRect();
        return own.left >= box.left && own.right <= box.right;
      });
    const tabs = strip(page).getByRole('tab');
    const last = tabs.last();
    assert.equal(await last.getAttribute('aria-selected'), 'true');
    assert.equal(await inView(last), true, 'the newest tab is in view');
    assert.equal(await inView(tabs.first()), false, 'the strip is scrolled');

    await last.focus();
    await page.keyboard.press('Home');
    await expectTabs(page, await tabTitles(page), '工作台');
    assert.equal(await inView(tabs.first()), true, 'the first tab is scrolled back into view');
    await page.keyboard.press('ArrowRight');
    const second = (await tabTitles(page))[1];
    await expectTabs(page, await tabTitles(page), second);
    await page.keyboard.press('Delete');
    await until(async () => !(await tabTitles(page)).includes(second), 'the tab to close');
    assert.equal(await tabTitles(page).then((t) => t.length), 11);
    // The tab now in its place is active and keeps the focus.
    const third = await selectedTab(page);
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), third);
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  it('keeps the theme choice across reloads', async () => {
    const { page, errors } = await openSignedIn();
    await page.getByTestId('theme-switch').getByText('深色').click();
    assert.equal(await page.evaluate(() => document.documentElement.className), 'dark');
    await page.reload();
    await page.getByRole('tablist').waitFor({ timeout: 20_000 });
    assert.equal(await page.evaluate(() => localStorage.getItem('velmor_theme_pref')), 'dark');
    assert.equal(await page.evaluate(() => document.documentElement.className), 'dark');
    await page.getByTestId('theme-switch').getByText('浅色').click();
    assert.equal(await page.evaluate(() => document.documentElement.className), 'light');
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  it('shows a pushed notification as a banner and in the bell; "全部已读" zeroes the count', async () => {
    const { page, errors } = await openSignedIn();
    // The stream is open once the sandbox counts it.
    await until(async () => (await server.admin.state()).openStreams >= 1, 'the notification stream');
    await server.admin.pushNotification({ title: '库存预警：SKU A1', body: '可售低于安全库存', severity: 'warning' });
    const banner = page.getByTestId('notification-banner');
    await banner.waitFor({ timeout: 10_000 });
    assert.equal(await banner.getAttribute('data-severity'), 'warning');
    assert.match(await banner.textContent(), /库存预警：SKU A1/);
    await page.getByTestId('unread-count').getByText('1').first().waitFor();

    await page.getByTestId('bell').click();
    const dropdown = page.getByTestId('bell-dropdown');
    // A warning is an alert: the drop-down splits messages and alerts. It grows into place; a click
    // before it has settled could land beside the tab.
    await page.waitForFunction(() => {
      const popover = document.querySelector('.ant-popover:has([data-testid="bell-dropdown"])');
      return popover && !/-(enter|appear)/.test(popover.className);
    });
    await dropdown.getByText('预警', { exact: true }).click();
    await dropdown.getByText('库存预警：SKU A1').waitFor();
    await dropdown.getByRole('button', { name: '全部已读' }).click();
    await page.waitForFunction(() => !document.querySelector('[data-testid="unread-count"] .ant-badge-count'));
    const count = await fetch(`${server.apiBase}/notifications/unread-count`, {
      headers: { Authorization: `Bearer ${await page.evaluate(() => JSON.parse(sessionStorage.getItem('velmor_tokens')).accessToken)}` },
    }).then((r) => r.json());
    assert.deepEqual(count, { count: 0 });
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  it('shows the update pill for a newer forced release and no pill when up to date', async () => {
    const { page: current, errors } = await openSignedIn();
    await current.getByTestId('user-menu').waitFor();
    assert.equal(await current.getByTestId('update-pill').count(), 0);
    await current.context().close();

    await server.admin.setReleaseTrain({
      components: [
        { component: 'vezade', componentType: 'service', version: '9.0.0', enforcement: 'forced' },
        { component: 'vezade', componentType: 'desktop', version: '0.2.0', minVersion: '0.1.0', enforcement: 'forced' },
      ],
    });
    const { page } = await openSignedIn();
    const pill = page.getByTestId('update-pill');
    await pill.waitFor({ timeout: 10_000 });
    assert.equal((await pill.textContent()).trim(), '升级必需 0.2.0');
    assert.equal(await pill.getAttribute('data-tier'), 'forced');
    assert.deepEqual(errors, []);
    await page.context().close();
  });

  it('opens a business link received before sign-in right after signing in', async () => {
    const page = await freshPage();
    const errors = collectPageErrors(page);
    await page.addInitScript(installBridge, server.baseUrl);
    await page.goto(`${server.baseUrl}/login`);
    await page.getByRole('button', { name: '登录', exact: true }).waitFor({ timeout: 20_000 });

    const link = 'velmor-supply://business?view=inventory&shopId=shop-1&sku=SKU-1&from=2024-05-01&to=2024-05-02';
    await page.evaluate(
      (links) => window.__fireHostEvent('deep-link://new-url', JSON.stringify(links)),
      ['velmor-supply://business?view=inventory&from=2024-05-02&to=2024-05-01', link],
    );
    assert.equal(
      await page.evaluate(() => sessionStorage.getItem('ops-business-destination')),
      '/business?view=inventory&shopId=shop-1&sku=SKU-1&from=2024-05-01&to=2024-05-02',
    );

    await signIn(page);
    await page.getByTestId('business-page').waitFor({ timeout: 10_000 });
    await expectTabs(page, ['工作台', 'business'], 'business');
    const params = await page.getByTestId('business-params').innerText();
    assert.match(params, /店铺\s+shop-1/);
    assert.match(params, /SKU\s+SKU-1/);
    assert.equal(await page.evaluate(() => sessionStorage.getItem('ops-business-destination')), null);
    // The snapshot endpoint's answer shows in place; the sandbox has none, so its failure shows.
    await page.getByText(/Amazon 库存加载失败 \(\d+\)|Amazon 库存快照/).first().waitFor();
    assert.deepEqual(
      errors.filter((e) => !e.includes('/vezade/inventory/amazon-snapshots')),
      [],
    );
    await page.context().close();
  });
});
