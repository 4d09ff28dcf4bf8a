// Steps every browser test of the signed-in interface shares.

/** The seeded demo account (its password follows the sandbox's --demo-password setting). */
export const DEMO = {
  company: 'demo',
  username: 'admin',
  password: process.env.VELMOR_DEMO_PASSWORD ?? 'velmor-demo',
};

/** Fills the sign-in form of the current page as a user would and waits for the shell. */
export async function signInWithForm(page, account = DEMO) {
  await page.locator('#login-company').fill(account.company);
  await page.keyboard.press('Enter');
  await page.locator('#login-username').fill(account.username);
  await page.locator('#login-password').fill(account.password);
  await page.getByRole('button', { name: '登录', exact: true }).click();
  await page.getByRole('tablist').waitFor({ timeout: 20_000 });
}

/** Opens the sign-in page of `baseUrl` and signs in. */
export async function signInAt(page, baseUrl, account = DEMO, { timeout } = {}) {
  await page.goto(`${baseUrl}/login`, timeout ? { timeout } : undefined);
  await signInWithForm(page, account);
}
