// Locators and small actions every page test uses: the open tab's rows, the top dialog, kit selects,
// question dialogs, and service calls made as the signed-in user.
import { tabPanel } from './app.mjs';

const read = (v) => (typeof v === 'function' ? v() : v);

/**
 * Helpers bound to one page. `currentPage` and `apiBase` (the sandbox's `/api/v1` address, for `api`)
 * may be functions, read at each use, since suites create both in `before`.
 */
export function pageKit(currentPage, { apiBase, enterpriseId = '1001' } = {}) {
  const page = () => read(currentPage);
  const panel = () => tabPanel(page());
  const rows = () => panel().locator('.ant-table-tbody tr.ant-table-row');
  /** The rows of the open tab holding every one of `texts`. */
  const row = (...texts) => texts.reduce((loc, text) => loc.filter({ hasText: text }), rows());
  /** The topmost open dialog. */
  const dialog = () => page().locator('.ant-modal:visible').last();
  /** The dialog's primary footer button ("创建" / "保存"). */
  const save = () => dialog().locator('.ant-modal-footer .ant-btn-primary').click();
  const dropdown = () => page().locator('.ant-select-dropdown:not(.ant-select-dropdown-hidden)');

  /** Opens a select, types `search` when given, and picks the option with `label`. */
  const choose = async (select, label, search) => {
    await select.click();
    if (search) await page().keyboard.type(search);
    await dropdown().locator('.ant-select-item-option', { hasText: label }).first().click();
  };

  /** Answers a question dialog holding `title` with its button named `button`. */
  const answer = async (title, button) => {
    const question = page().getByRole('dialog').filter({ hasText: title });
    // A click while the question still zooms in can land beside its moving button.
    await question.and(page().locator('.ant-modal:not(.ant-zoom-appear)')).waitFor();
    await question.getByRole('button', { name: button }).click();
    await question.waitFor({ state: 'detached' });
  };

  const token = () => page().evaluate(() => JSON.parse(sessionStorage.getItem('velmor_tokens')).accessToken);
  /** A service call as the signed-in user → `{status, body}`. */
  const api = async (method, apiPath, body) => {
    const base = read(apiBase);
    if (!base) throw new Error('pageKit: apiBase is needed for api()');
    const res = await fetch(`${base}${apiPath}`, {
      method,
      headers: {
        Authorization: `Bearer ${await token()}`,
        'X-Enterprise-Id': enterpriseId,
        'Content-Type': 'application/json',
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: res.status, body: await res.json().catch(() => null) };
  };

  return { panel, rows, row, dialog, save, dropdown, choose, answer, api };
}

/** A figure as shown ("1,234.50", "¥ 12") as a number; "—", "-" or nothing → 0. */
export const number = (text) => {
  const n = Number(String(text ?? '').replace(/[,\s¥$]/g, ''));
  return Number.isFinite(n) ? n : 0;
};
