// The main pages in both themes and both languages, in Chromium against the sandbox: axe-core finds
// no serious or critical violation, and an English page shows no Chinese in its own texts (headers,
// buttons, labels, placeholders; the service's data is not looked at). One browser for the file, a
// fresh profile per language and theme.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { collectPageErrors, launchSharedBrowser } from '../lib/browser.mjs';
import { startSandbox } from '../lib/sandbox.mjs';
import { DEMO } from '../lib/app.mjs';
import { chineseChromeTexts, describeViolations, seriousViolations } from '../lib/axe.mjs';

const PAGES = [
  '/dashboard',
  '/material/local-products',
  '/suppliers',
  '/purchase-orders',
  '/warehouse/list',
  '/warehouse/inbound',
  '/inventory/current',
];

const SETTINGS = [
  { language: 'zh-CN', theme: 'light' },
  { language: 'zh-CN', theme: 'dark' },
  { language: 'en-US', theme: 'light' },
  { language: 'en-US', theme: 'dark' },
];

/**
 * Known findings whose fix is under way elsewhere, by "route rule" (an axe rule) or "route chinese"
 * (Chinese texts on the English page). They are reported on every run, as diagnostics, but do not
 * fail it; take an entry out once its fix has landed, and the check holds again.
 */
const WAITING = new Map([
  // The inventory screens move onto the shared page kit, which brings their English texts, a label
  // for the warehouse picker's search input and a keyboard-reachable scrolling table.
  ['/inventory/current chinese', 'page kit'],
  ['/inventory/current label', 'page kit'],
  ['/inventory/current scrollable-region-focusable', 'page kit'],
  // The sign-in page's English texts (button, divider, single sign-on buttons, notes).
  ['/login chinese', 'sign-in page'],
]);

describe('main pages: accessible in both themes, English throughout in en-US', () => {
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
    );

  const openByFinder = async (page, route) => {
    await page.getByTestId('rail-search').click();
    const input = page.getByRole('dialog').getByRole('combobox');
    await input.fill(route);
    await page.getByRole('option').filter({ hasText: route }).first().waitFor();
    await page.keyboard.press('Enter');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
  };

  for (const { language, theme } of SETTINGS) {
    it(`${language}, ${theme} theme`, async (t) => {
      const context = await browser.newContext({ locale: language });
      await context.addInitScript(
        ([lng, pref]) => {
          localStorage.setItem('velmor_vezade_lang', lng);
          localStorage.setItem('velmor_theme_pref', pref);
        },
        [language, theme],
      );
      const page = await context.newPage();
      const errors = collectPageErrors(page);
      const findings = [];
      const check = async (where) => {
        for (const v of await seriousViolations(page)) findings.push({ key: `${where} ${v.id}`, detail: describeViolations([v]) });
        if (language === 'en-US') {
          const chinese = await chineseChromeTexts(page);
          if (chinese.length > 0) findings.push({ key: `${where} chinese`, detail: chinese.join('\n') });
        }
      };

      await page.goto(`${server.baseUrl}/login`);
      await page.locator('#login-company').waitFor();
      assert.equal(await page.evaluate(() => document.documentElement.className), theme);
      await check('/login');

      await page.locator('#login-company').fill(DEMO.company);
      await page.keyboard.press('Enter');
      await page.locator('#login-username').fill(DEMO.username);
      await page.locator('#login-password').fill(DEMO.password);
      await page.locator('button[type="submit"]').click();
      await page.getByRole('tablist').waitFor({ timeout: 20_000 });

      for (const route of PAGES) {
        if (route !== '/dashboard') await openByFinder(page, route);
        await settled(page, route);
        await check(route);
      }
      await context.close();

      for (const f of findings.filter((f) => WAITING.has(f.key))) {
        t.diagnostic(`waiting for the ${WAITING.get(f.key)}: ${f.key}\n${f.detail}`);
      }
      const failing = findings.filter((f) => !WAITING.has(f.key));
      assert.deepEqual(failing.map((f) => f.key), [], failing.map((f) => `${f.key}\n${f.detail}`).join('\n\n'));
      assert.deepEqual(errors, []);
    });
  }
});
