// The main pages in both themes, in Chromium against the sandbox: axe-core finds no serious or
// critical violation, and an English page shows no Chinese in its own texts (headers, buttons, labels,
// placeholders; the service's data is not looked at). Each language is its own test file, which can
// be run alone; the pages are opened once and checked in one theme, then the other.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { collectPageErrors, launchSharedBrowser } from './browser.mjs';
import { startSandbox } from './sandbox.mjs';
import { answerSavePassword, DEMO } from './app.mjs';
import { chineseChromeTexts, describeViolations, seriousViolations } from './axe.mjs';

const PAGES = [
  '/dashboard',
  '/material/local-products',
  '/material/brands',
  '/material/categories',
  '/material/consumables',
  '/material/labels',
  '/material/packages',
  '/material/sku-pairing',
  '/material/assembly-templates',
  '/material/assembly-exec',
  '/bom',
  '/suppliers',
  '/purchase-orders',
  '/warehouse/list',
  '/warehouse/inbound',
  '/inventory/current',
  '/inventory/compare',
  '/inventory/replenish-dashboard',
  '/inventory/age',
  '/inventory/ops',
  '/inventory/fba',
  '/fba-extended',
  '/customers',
  '/invoices',
  '/material/stock-cycle',
  '/material/customs',
  '/material/deep-subs',
  '/fba-inbound',
  '/fba-inbound/dashboard',
  '/fba-inbound/landed-cost',
  '/freight',
  '/thirdparty',
  '/thirdparty/stock',
  '/purchase/preprocess',
  '/purchase/changes',
  '/purchase/finance',
  '/purchase/consumable',
  '/purchase/report/detail',
  '/purchase/report/summary',
  '/purchase/templates',
  '/download-center',
  '/alibaba/auth',
  '/alibaba/orders',
  '/alibaba/import',
  '/alibaba/products',
  '/alibaba/payments',
  '/alibaba/addresses',
  '/alibaba/bind',
  '/shipv2/overview',
  '/shipv2/quotes',
  '/shipv2/orders',
  '/shipv2/prices',
  '/shipv2/suppliers',
  '/shipv2/purchase-quote',
  '/shipv2/supplier-trans',
  '/purchase/plans',
  '/replenishment',
  '/order-plan',
  '/order-plan/forms',
  '/order-plan/shipcycle',
  '/order-plan/inbound-runtime',
  '/ship/plans',
  '/ship/forms',
  '/ship/picks',
  '/ship/handling',
  '/ship/barcode-print',
  '/transportation/companies',
  '/transportation/channels',
  '/transportation/rates',
  '/transportation/types',
  '/transportation/services',
  '/carriers',
  '/ship/addresses',
  '/ship/customs',
  '/dispatch-oversea/forms',
  '/dispatch-oversea/report',
  '/alibaba/settlements',
  '/warehouse/wave',
  '/stock-takings',
  '/inventory/report/base',
  '/inventory/report/unsalable',
  '/inventory/report/turnover',
  '/warehouse/fees',
];

// Each page is checked in both; the last one is the theme the shell starts in.
const THEMES = ['light', 'dark'];

/**
 * Known findings whose fix is under way elsewhere, by "route rule" (an axe rule) or "route chinese"
 * (Chinese texts on the English page). They are reported on every run, as diagnostics, but do not
 * fail it; take an entry out once its fix has landed, and the check holds again.
 */
const WAITING = new Map([]);

/** The checks of every main page in one language, with its own sandbox and browser. */
export function describeAccessibility(language) {
  const english = language === 'en-US' ? ', English throughout' : '';
  describe(`main pages in ${language}: accessible in both themes${english}`, () => {
    let server;
    let browser;

    before(async () => {
      server = await startSandbox();
      browser = await launchSharedBrowser();
    });

    after(async () => {
      await browser?.close();
      await server?.stop();
    });

    /** The visible tab's page once it shows its heading and nothing in it is loading. */
    const settled = (page, route) =>
      page.waitForFunction(
        (path) => {
          const panel = document.querySelector(`[role="tabpanel"][data-path="${path}"]:not([hidden])`);
          return (
            panel &&
            panel.querySelector('h1,h2,h3,h4,[role="heading"]') &&
            !panel.querySelector('.ant-spin-spinning,.ant-skeleton-active,.ant-table-placeholder .ant-spin')
          );
        },
        route,
        { timeout: 20_000 },
      ).catch((e) => {
        throw new Error(`${route} did not settle: ${e.message}`);
      });

    const openByFinder = async (page, route) => {
      await page.getByTestId('rail-search').click();
      const input = page.getByRole('dialog').getByRole('combobox');
      await input.fill(route);
      await page.getByRole('option').filter({ hasText: route }).first().waitFor();
      await page.keyboard.press('Enter');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
    };

    const htmlTheme = (page) => page.evaluate(() => document.documentElement.className);

    it(`${language}, both themes`, async (t) => {
      const context = await browser.newContext({ locale: language });
      await context.addInitScript((lng) => localStorage.setItem('velmor_vezade_lang', lng), language);
      const page = await context.newPage();
      const errors = collectPageErrors(page);
      const findings = new Map();
      const check = async (where) => {
        const theme = await htmlTheme(page);
        const found = (await seriousViolations(page)).map((v) => [`${where} ${v.id}`, describeViolations([v])]);
        if (language === 'en-US') {
          const chinese = await chineseChromeTexts(page);
          if (chinese.length > 0) found.push([`${where} chinese`, chinese.join('\n')]);
        }
        for (const [key, detail] of found) findings.set(`${key} (${theme})`, { key, detail });
      };

      // The sign-in page in each theme.
      await page.goto(`${server.baseUrl}/login`);
      for (const theme of THEMES) {
        await page.evaluate((pref) => localStorage.setItem('velmor_theme_pref', pref), theme);
        await page.reload();
        await page.locator('#login-company').waitFor();
        assert.equal(await htmlTheme(page), theme);
        await check('/login');
      }

      // The shell's pages in the last theme, then in the other one through the theme switch.
      await page.locator('#login-company').fill(DEMO.company);
      await page.keyboard.press('Enter');
      await page.locator('#login-username').fill(DEMO.username);
      await page.locator('#login-password').fill(DEMO.password);
      await page.locator('button[type="submit"]').click();
      await page.getByRole('tablist').waitFor({ timeout: 20_000 });
      await answerSavePassword(page, false);
      for (const route of PAGES) {
        if (route !== '/dashboard') await openByFinder(page, route);
        await settled(page, route);
        await check(route);
      }
      await page.getByTestId('theme-switch').locator('.ant-segmented-item').nth(THEMES.indexOf('light')).click();
      await page.waitForFunction(() => document.documentElement.className === 'light');
      // More pages than the tab strip keeps open: each is opened again (the start page by the logo).
      for (const route of PAGES) {
        if (route === '/dashboard') await page.getByTestId('rail-logo').click();
        else await openByFinder(page, route);
        await settled(page, route);
        await check(route);
      }
      await context.close();

      for (const [name, f] of findings) {
        if (WAITING.has(f.key)) t.diagnostic(`waiting for the ${WAITING.get(f.key)}: ${name}\n${f.detail}`);
      }
      const failing = [...findings].filter(([, f]) => !WAITING.has(f.key));
      assert.deepEqual(
        failing.map(([name]) => name),
        [],
        failing.map(([name, f]) => `${name}\n${f.detail}`).join('\n\n'),
      );
      assert.deepEqual(errors, []);
    });
  });
}
