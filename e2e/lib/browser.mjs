// Chromium for the browser end-to-end tests: the system's own build, headless, with a throw-away
// profile so no state leaks between runs.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const CHROMIUM_PATH = process.env.VELMOR_CHROMIUM ?? '/usr/bin/chromium';

const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * Starts Chromium with a fresh user-data folder. `close()` ends the browser and removes the folder.
 * @returns {Promise<{ context: import('playwright-core').BrowserContext, newPage: () => Promise<import('playwright-core').Page>, close: () => Promise<void> }>}
 */
export async function launchBrowser({ locale = 'zh-CN' } = {}) {
  const userDataDir = await mkdtemp(path.join(tmpdir(), 'velmor-chromium-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(userDataDir, {
      executablePath: CHROMIUM_PATH,
      headless: true,
      args: CHROMIUM_ARGS,
      locale,
      viewport: { width: 1400, height: 900 },
    });
  } catch (err) {
    await rm(userDataDir, { recursive: true, force: true });
    throw err;
  }
  return {
    context,
    newPage: () => context.newPage(),
    async close() {
      await context.close().catch(() => {});
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}

/**
 * Starts one Chromium whose contexts are each a fresh profile (own storage, cookies and cache), for
 * a test file that needs several clean starts: a context costs a fraction of a browser start.
 * `newContext(options)` takes Playwright's context options; `close()` ends the browser.
 */
export async function launchSharedBrowser() {
  const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS });
  return {
    newContext: (options = {}) =>
      browser.newContext({ locale: 'zh-CN', viewport: { width: 1400, height: 900 }, ...options }),
    close: () => browser.close().catch(() => {}),
  };
}

/**
 * Collects the page's console errors and uncaught exceptions, for a test to assert on. The browser's
 * own favicon probe is not the page's doing and is left out.
 */
export function collectPageErrors(page) {
  const errors = [];
  page.on('pageerror', (err) => errors.push(`pageerror: ${err.message}`));
  page.on('console', (msg) => {
    if (msg.type() !== 'error') return;
    if (msg.location().url.endsWith('/favicon.ico')) return;
    errors.push(`console: ${msg.text()} (${msg.location().url})`);
  });
  return errors;
}

/** Records the paths of the translation catalogues the page asks for. */
export function recordCatalogueRequests(page) {
  const paths = [];
  page.on('request', (request) => {
    const { pathname } = new URL(request.url());
    if (pathname.startsWith('/locales/')) paths.push(pathname);
  });
  return paths;
}
