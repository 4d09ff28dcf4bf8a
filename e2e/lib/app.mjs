// Steps every browser test of the signed-in interface shares.

/** The seeded demo account (its password follows the sandbox's --demo-password setting). */
export const DEMO = {
  company: 'demo',
  username: 'admin',
  password: process.env.VELMOR_DEMO_PASSWORD ?? 'velmor-demo',
};

/** The visible tab's page (every open tab stays mounted). */
export const tabPanel = (page) => page.locator('[role="tabpanel"]:visible');

/** A button's name as the kit writes it: it puts a space between two Chinese characters. */
export const spaced = (word) => new RegExp(`^${[...word].join('\\s*')}$`);

/** Opens a page through the finder and waits for its heading in the visible tab. */
export async function openPageByRoute(page, route, title) {
  await page.getByTestId('rail-search').click();
  await page.getByRole('combobox', { name: '搜索页面' }).fill(route);
  await page.keyboard.press('Enter');
  await tabPanel(page).getByRole('heading', { name: title }).waitFor({ timeout: 15_000 });
}

/**
 * Closes whatever dialog a failed step left open, so it does not lie over the page for the next
 * test: Escape, then waits until the dialog has gone (a few times, for dialogs opened from dialogs).
 */
export async function dismissDialogs(page) {
  const open = page.locator('.ant-modal-wrap:visible');
  for (let i = 0; i < 3 && (await open.count()) > 0; i++) {
    const count = await open.count();
    await page.keyboard.press('Escape');
    await until(async () => (await open.count()) < count, 'the dialog to close', 5_000).catch(() => {});
  }
}

/** Polls `condition` (which may be async) every 50 ms until it holds; fails after `timeout` ms. */
export async function until(condition, what, timeout = 15_000) {
  const deadline = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/**
 * Answers the question a password sign-in asks once the shell is open (whether to keep the password
 * on this device) in the shell's own dialog: yes with `save`, else no.
 */
export async function answerSavePassword(page, save = false) {
  const question = page.getByRole('dialog').filter({ hasText: /是否保存密码到本设备|Save the password/ });
  await question.getByRole('button', { name: save ? /^(确\s*认|OK|Confirm)$/ : /^(取\s*消|Cancel)$/ }).click({ timeout: 20_000 });
  await question.waitFor({ state: 'detached' });
}

/** Fills the sign-in form of the current page as a user would and waits for the shell. */
export async function signInWithForm(page, account = DEMO, { savePassword = false } = {}) {
  await page.locator('#login-company').fill(account.company);
  await page.keyboard.press('Enter');
  await page.locator('#login-username').fill(account.username);
  await page.locator('#login-password').fill(account.password);
  await page.getByRole('button', { name: '登录', exact: true }).click();
  await page.getByRole('tablist').waitFor({ timeout: 20_000 });
  await answerSavePassword(page, savePassword);
}

/** Opens the sign-in page of `baseUrl` and signs in. */
export async function signInAt(page, baseUrl, account = DEMO, { timeout } = {}) {
  await page.goto(`${baseUrl}/login`, timeout ? { timeout } : undefined);
  await signInWithForm(page, account);
}

/**
 * Records every notice (role "status" or "alert") the page shows, once per text, so a slow step
 * cannot miss one that lasts only two seconds. Call before the page loads.
 */
export async function recordNotices(page) {
  await page.addInitScript(() => {
    window.__notices = [];
    // A notice replaced in place (a loading notice becoming its result) is recorded again.
    const seen = new WeakMap();
    const selector = '[role=status],[role=alert]';
    const record = (box) => {
      if (!box.textContent || seen.get(box) === box.textContent) return;
      seen.set(box, box.textContent);
      window.__notices.push(box.textContent);
    };
    new MutationObserver((changes) => {
      for (const change of changes) {
        const el = change.target instanceof Element ? change.target : change.target.parentElement;
        const inside = el?.closest(selector);
        for (const box of inside ? [inside] : [...(el?.querySelectorAll(selector) ?? [])]) record(box);
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
    // Takes the first recorded notice containing `text` and everything before it.
    window.__takeNotice = (text) => {
      const at = window.__notices.findIndex((n) => n.includes(text));
      if (at < 0) return false;
      window.__notices.splice(0, at + 1);
      return true;
    };
  });
}

/** Waits for a notice containing `text` shown since the last one taken (see recordNotices). */
export async function waitForNotice(page, text, timeout = 15_000) {
  await page.waitForFunction((t) => window.__takeNotice(t), text, { timeout }).catch(async (error) => {
    const seen = await page.evaluate(() => window.__notices.slice(-5)).catch(() => []);
    throw new Error(`no notice "${text}"; last notices: ${JSON.stringify(seen)}`, { cause: error });
  });
}

/**
 * A stand-in for the desktop host's bridge, installed before the page's scripts (pass it to
 * page.addInitScript with the service origin): unless the test exposes `__velmorHostInvoke` to
 * answer commands, it knows none, so the interface behaves as outside the host; and
 * `window.__fireHostEvent(event, payload)` hands listeners a bare payload, as the real host does.
 */
export function installBridge(serviceOrigin) {
  const listeners = new Map();
  window.__VELMOR_HOST__ = {
    serviceOrigin,
    version: '0.1.4',
    invoke: (command, args) =>
      window.__velmorHostInvoke
        ? window.__velmorHostInvoke(command, args ?? {})
        : Promise.reject(`Command ${command} not found`),
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return () => listeners.get(event).delete(handler);
    },
    emit() {},
  };
  window.__fireHostEvent = (event, payload) => listeners.get(event)?.forEach((h) => h(payload));
}
